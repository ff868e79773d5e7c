// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

// What the window keeps over a lesson's presses and more: its resident
// memory once shown, then every 500 presses of 出題 up to 2000, each press
// painted. Run offscreen: bench/presses (QT_QPA_PLATFORM=offscreen is set).

#include "form1.h"

#include <QApplication>
#include <QPushButton>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// Resident memory in MiB, from /proc.
double ResidentMiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stod(line.substr(6)) / 1024.0;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kavrelo::Form1 form;
    form.show();
    QApplication::processEvents();
    auto *button = form.findChild<QPushButton *>(QStringLiteral("Command1"));
    if (button == nullptr) {
        return 1;
    }
    const double loaded = ResidentMiB();
    std::printf("resident after load: %.1f MiB\n", loaded);
    double most = loaded;
    for (int press = 1; press <= 2000; ++press) {
        button->click();
        form.repaint();
        if (press % 500 == 0) {
            const double now = ResidentMiB();
            most = now > most ? now : most;
            std::printf("after %d presses: %.1f MiB\n", press, now);
        }
    }
    std::printf("at most %.1f MiB above the size after load (within 3)\n", most - loaded);
    return most - loaded <= 3 ? 0 : 1;
}
