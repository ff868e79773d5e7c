// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#include "platform.h"

#include <QGuiApplication>
#include <QString>
#include <QtGlobal>

#include <cstdio>

namespace kavrelo::platform {

bool DisplayAvailable()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS) && !defined(Q_OS_ANDROID)
    // A user-set QT_QPA_PLATFORM is taken as is. Otherwise an X11 or a Wayland display must be
    // named.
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
    // The X11 plugin is put first only when the user named no platform and both displays are set.
    // For example, ("", ":0", "wayland-0") gives "xcb;wayland", while ("", ":0", "") gives "",
    // which leaves the choice to Qt.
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
    // The environment is written only on a change, so an unset QT_QPA_PLATFORM stays unset when
    // the result is empty.
    if (platforms != qpaPlatform) {
        qputenv("QT_QPA_PLATFORM", platforms);
    }
}

Qt::WindowFlags FixedWindowFlags()
{
    // CustomizeWindowHint makes the frame carry only the hints listed here, which leaves out
    // minimize and maximize.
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
