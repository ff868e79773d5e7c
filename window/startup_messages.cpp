// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#include "startup_messages.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace kavrelo::startup_messages {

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

} // namespace kavrelo::startup_messages
