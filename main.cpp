// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#include "accessibility.h"
#include "fonts.h"
#include "form1.h"
#include "platform.h"
#include "startup_messages.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    // When DisplayAvailable reports false, the program exits with status 1 before any Qt object
    // exists.
    if (!kavrelo::platform::DisplayAvailable()) {
        return 1;
    }
    // This runs before QApplication, because Qt settles its platform plugin when QApplication is
    // constructed.
    kavrelo::platform::ChoosePlatform();
    // This call and RestoreMessageHandler bracket QApplication's construction, so what they change
    // applies only while Qt starts.
    kavrelo::startup_messages::ExitCleanlyOnFatalErrors();
    QApplication app(argc, argv);
    kavrelo::startup_messages::RestoreMessageHandler();
    QApplication::setApplicationName(QStringLiteral("Kavrelo"));
    // Desktops find the icon and name through the installed desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral(KAVRELO_APP_ID));

    // A missing Japanese font only prints a message to stderr; the window still opens.
    if (const QString missing = kavrelo::fonts::MissingJapaneseFontMessage(); !missing.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(missing));
    }

    kavrelo::accessibility::UseTextLanguage();
    // Accessibility is installed with Form1's meta-object before form1 is constructed and shown.
    kavrelo::accessibility::Install(kavrelo::Form1::staticMetaObject);
    kavrelo::Form1 form1;
    form1.show();
    return QApplication::exec();
}
