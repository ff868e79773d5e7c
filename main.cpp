#include "form1.h"
#include "platform.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    if (!kavrelo::platform::DisplayAvailable()) {
        return 1;
    }
    kavrelo::platform::ExitCleanlyOnFatalErrors();
    QApplication app(argc, argv);
    kavrelo::platform::RestoreMessageHandler();
    QApplication::setApplicationName(QStringLiteral("Kavrelo"));
    // Desktops find the icon and name through the installed desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral(KAVRELO_APP_ID));

    kavrelo::Form1 form1;
    form1.show();
    return QApplication::exec();
}
