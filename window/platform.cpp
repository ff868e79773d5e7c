#include "platform.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

namespace kavrelo::platform {

namespace {

QtMessageHandler previousHandler = nullptr;

void FatalToExit(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "kavrelo: cannot start: %s\n", qPrintable(message.section(QLatin1Char('\n'), 0, 0)));
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (previousHandler) {
        previousHandler(type, context, message);
    }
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

void ExitCleanlyOnFatalErrors()
{
    previousHandler = qInstallMessageHandler(FatalToExit);
}

void RestoreMessageHandler()
{
    qInstallMessageHandler(previousHandler);
}

} // namespace kavrelo::platform
