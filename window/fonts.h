// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// Which installed faces the window's Japanese text is set in.
namespace kavrelo::fonts {

enum class Pitch { Fixed, Proportional };

// The families to ask for: the installed ones of preferred, in its order.
// Where none of them is installed, the installed faces that cover Japanese,
// gothics (sans-serif) before the rest, and those of the pitch asked for
// before the others (fixed: Latin letters half as wide as kanji). Empty when
// no installed face covers Japanese.
QStringList ChooseFamilies(const QStringList &preferred, Pitch pitch);

// ChooseFamilies(families, pitch) at a size in points, converted to whole
// pixels at 96 dpi.
QFont MakeFont(const QStringList &families, Pitch pitch, double points, bool bold);

// One line for the user when no installed face covers Japanese, naming the
// package to install; empty otherwise.
QString MissingJapaneseFontMessage();

} // namespace kavrelo::fonts
