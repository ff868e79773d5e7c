// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#pragma once

#include "ink.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>

#include <optional>

namespace kavrelo {

// The coverage of an image in Format_ARGB32_Premultiplied, for the ink
// geometry; valid while the image is.
ink::Mask MaskOf(const QImage &image);

// Where a label draws its text so that the ink is whole, and the text as
// drawn there.
struct TextFit {
    QFont font;       // the requested font, or a smaller pixel size of it
    QPointF baseline; // logical px from the label's top-left corner
    QRect ink;        // device px from the label's top-left corner; null for no ink
    QImage mask;      // the text in black on transparent, ink.size() device px,
                      // with the device pixel ratio set: drawn at ink.topLeft()
                      // it gives the very pixels that drawing the text gives
    QString family;   // the face the text is drawn in
};

// Places text in a label of the given logical size, top-aligned and aligned
// horizontally as asked (AlignLeft or AlignHCenter), then moves it by the
// fewest whole device pixels that keep its ink one device pixel clear of every
// edge. With AlignVCenter the ink itself is centred instead, both ways, to
// the nearest device pixel. Where the ink cannot fit at the font's pixel size,
// the largest smaller size that fits is used.
TextFit FitText(const QString &text, const QFont &font, Qt::Alignment alignment, QSize size, qreal dpr);

// The fit of a widget's text, remade only when the text, font, alignment,
// logical size or device pixel ratio differs from the last call's.
class FitCache {
public:
    const TextFit &Get(const QString &text, const QFont &font, Qt::Alignment alignment, QSize size,
                       qreal dpr);

private:
    struct Request {
        QString text;
        QFont font;
        Qt::Alignment alignment;
        QSize size;
        qreal dpr = 0;
        bool operator==(const Request &) const = default;
    };

    std::optional<TextFit> fit_;
    Request request_;
};

} // namespace kavrelo
