// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#pragma once

#include "design.h"

#include <QFont>
#include <QString>
#include <QStringList>

// Which installed faces the window's Japanese text is set in.
namespace kavrelo::fonts {

using Pitch = design::Pitch;

// The faces the design asks for at a pitch (fixed: Latin letters half as wide
// as kanji), then the Japanese gothics this platform ships in their place, in
// order of preference.
QStringList PreferredFamilies(Pitch pitch);

// Whether family is one of the design's own faces.
bool IsDesignFace(const QString &family);

// The families to ask for: the installed ones of preferred, in its order.
// Where none of them is installed, the installed faces that cover Japanese,
// gothics (sans-serif) before the rest, and those of the pitch asked for
// before the others. Empty when no installed face covers Japanese.
QStringList ChooseFamilies(const QStringList &preferred, Pitch pitch);

// ChooseFamilies(PreferredFamilies(pitch), pitch) at a size in points,
// converted to whole pixels at 96 dpi.
QFont MakeFont(Pitch pitch, double points, bool bold);
// An element's font, at its pitch, size and weight.
QFont MakeFont(const design::Element &element);

// One line for the user when no installed face covers Japanese, naming the
// package to install; empty otherwise.
QString MissingJapaneseFontMessage();

} // namespace kavrelo::fonts
