// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#include "platform.h"

#include "layout.h"

#include <QGuiApplication>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace kavrelo::platform {

namespace {

QtMessageHandler previousHandler = nullptr;

struct HeldMessage {
    QtMsgType type;
    QString message;
};
// Messages held back while the application starts; the first usually names
// the cause of a fatal error that follows.
QList<HeldMessage> held;

void FatalToExit(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtFatalMsg) {
        held.append({type, message});
        return;
    }
    const QString cause = held.isEmpty() ? message : held.first().message;
    std::fprintf(stderr, "kavrelo: cannot start: %s\n", qPrintable(cause.section(QLatin1Char('\n'), 0, 0)));
    std::fflush(stderr);
    std::_Exit(1);
}

} // namespace

bool DisplayAvailable()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS) && !defined(Q_OS_ANDROID)
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fputs("kavrelo: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set)\n", stderr);
        return false;
    }
#endif
    return true;
}

QByteArray PreferredPlatforms(const QByteArray &qpaPlatform, const QByteArray &display,
                              const QByteArray &waylandDisplay)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS) && !defined(Q_OS_ANDROID)
    if (qpaPlatform.isEmpty() && !display.isEmpty() && !waylandDisplay.isEmpty()) {
        return QByteArrayLiteral("xcb;wayland");
    }
#else
    Q_UNUSED(display)
    Q_UNUSED(waylandDisplay)
#endif
    return qpaPlatform;
}

void ChoosePlatform()
{
    const QByteArray qpaPlatform = qgetenv("QT_QPA_PLATFORM");
    const QByteArray platforms =
        PreferredPlatforms(qpaPlatform, qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY"));
    if (platforms != qpaPlatform) {
        qputenv("QT_QPA_PLATFORM", platforms);
    }
}

void ExitCleanlyOnFatalErrors()
{
    previousHandler = qInstallMessageHandler(FatalToExit);
}

void RestoreMessageHandler()
{
    qInstallMessageHandler(previousHandler);
    for (const HeldMessage &m : std::as_const(held)) {
        switch (m.type) {
        case QtDebugMsg:
            qDebug("%s", qPrintable(m.message));
            break;
        case QtInfoMsg:
            qInfo("%s", qPrintable(m.message));
            break;
        default:
            qWarning("%s", qPrintable(m.message));
            break;
        }
    }
    held.clear();
}

Qt::WindowFlags FixedWindowFlags()
{
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                            | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
#ifdef Q_OS_WIN
    flags |= Qt::MSWindowsFixedSizeDialogHint;
#endif
    return flags;
}

bool ImposedSizeCanBeGivenBack()
{
    return QGuiApplication::platformName() != QStringLiteral("xcb");
}

} // namespace kavrelo::platform
