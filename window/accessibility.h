// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#pragma once

class QString;
class QWidget;

// How the window presents itself to screen readers.
namespace kavrelo::accessibility {

// Once per process, before the window is created: the program's top-level
// window is exposed as a frame with its title (a plain QWidget would be a
// filler, whose title a screen reader cannot find), and the program's locale
// is Japanese, the language of all its texts.
void Install();

// Has screen readers speak text once, on behalf of the focused widget, however
// little it differs from the text spoken before.
void Announce(QWidget *focused, const QString &text);

} // namespace kavrelo::accessibility
