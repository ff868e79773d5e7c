// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#pragma once

class QWidget;

// How the window presents itself to screen readers.
namespace kavrelo::accessibility {

// Once per process, before the window is created: the program's top-level
// window is exposed as a frame with its title (a plain QWidget would be a
// filler, whose title a screen reader cannot find), and the program's locale
// is Japanese, the language of all its texts.
void Install();

// After the focused widget's accessible description has changed: has screen
// readers speak the new description once, where they would not by themselves.
void SpeakDescription(QWidget *focused);

} // namespace kavrelo::accessibility
