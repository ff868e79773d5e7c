#pragma once

#include <QFont>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>

namespace kavrelo {

// Where a label draws its text so that the ink is whole.
struct TextFit {
    QFont font;       // the requested font, or a smaller pixel size of it
    QPointF baseline; // logical px from the label's top-left corner
    QRect ink;        // device px from the label's top-left corner; null for no ink
                      // (pixels of at least 1/16 coverage)
};

// Places text in a label of the given logical size, top-aligned and aligned
// horizontally as asked (AlignLeft or AlignHCenter), then moves it by the
// fewest whole device pixels that keep its ink one device pixel clear of every
// edge. Where the ink cannot fit at the font's pixel size, the largest smaller
// size that fits is used.
TextFit FitText(const QString &text, const QFont &font, Qt::Alignment alignment, QSize size, qreal dpr);

// The text drawn in black on transparent at a label's size in device pixels,
// as a label with that fit draws it.
QImage RenderText(const QString &text, const TextFit &fit, QSize size, qreal dpr);

// The right-hand end of the top stroke of a glyph drawn alone in an image
// (as RenderText gives it), measured in one device-pixel column just inside
// the stroke's end.
struct StrokeEnd {
    QRectF rect;             // logical px: from that column to the end, over the stroke's rows
    QList<qreal> rowOpacity; // coverage of each device-pixel row of rect, top down, 0..1
};
// Empty when the image has no ink.
StrokeEnd TopStrokeEnd(const QImage &image);

// The device-pixel column of the rightmost ink in the given rows, or -1.
// image: as RenderText gives it.
int RightmostInk(const QImage &image, int firstRow, int lastRow);

} // namespace kavrelo
