// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

// The reference for the start-up benchmark: the least a Qt Widgets program
// does to put a titled window of the same size on the screen.
#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Kavrelo"));
    label.setWindowTitle(QStringLiteral("Minimal"));
    label.setFixedSize(714, 407);
    label.setAutoFillBackground(true);
    label.show();
    return QApplication::exec();
}
