// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#pragma once

class QString;
class QWidget;
struct QMetaObject;

// How the window presents itself to screen readers.
namespace kavrelo::accessibility {

// Once per process, before the window is created: widgets of windowType (the
// program's top-level window) are exposed as a frame with its title (a plain
// QWidget would be a filler, whose title a screen reader cannot find).
void Install(const QMetaObject &windowType);

// The program's locale is Japanese, the language of all its texts, which Qt
// 6.10 and later give screen readers as its objects' locale.
void UseTextLanguage();

// Has screen readers speak text once, on behalf of the focused widget, however
// little it differs from the text spoken before.
void Announce(QWidget *focused, const QString &text);

} // namespace kavrelo::accessibility
