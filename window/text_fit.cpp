// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#include "text_fit.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kavrelo {

namespace {

constexpr int EdgeClearance = 1; // device px kept free of ink along each edge
constexpr int DarkAlpha = 128;   // coverage from which a pixel counts as part of a stroke

QImage Canvas(QSize deviceSize)
{
    QImage image(deviceSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Draws text with its baseline origin at device pixel offset + baseline * dpr:
// scaled as on a screen of that ratio, and placed by whole device pixels so
// that the picture does not depend on where it lands.
void Draw(QImage &image, const QString &text, const QFont &font, QPointF baseline, qreal dpr, QPoint offset)
{
    QPainter painter(&image);
    painter.translate(offset);
    painter.scale(dpr, dpr);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(baseline, text);
}

// Bounding box of every pixel of ink.
QRect InkOf(const QImage &image)
{
    const int width = image.width();
    const int height = image.height();
    int left = width;
    int right = -1;
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < height; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        int first = 0;
        while (first < width && qAlpha(line[first]) < InkAlpha) {
            ++first;
        }
        if (first == width) {
            continue;
        }
        int last = width - 1;
        while (qAlpha(line[last]) < InkAlpha) {
            --last;
        }
        if (top < 0) {
            top = y;
        }
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Text drawn at baseline (logical px) on a canvas reaching margin logical px
// beyond the glyphs' box: its ink in device px relative to the same origin,
// and the mask of that ink; also whether the ink reached the canvas's edge.
QRect DrawInk(const QString &text, const QFont &font, QPointF baseline, qreal dpr, const QRectF &box, qreal margin,
              QImage &mask, bool &atEdge)
{
    const QRect area = QRectF(box.topLeft() * dpr, box.size() * dpr)
                           .adjusted(-margin * dpr, -margin * dpr, margin * dpr, margin * dpr)
                           .toAlignedRect();
    QImage image = Canvas(area.size());
    Draw(image, text, font, baseline, dpr, -area.topLeft());
    const QRect ink = InkOf(image);
    atEdge = !ink.isNull() && !image.rect().adjusted(1, 1, -1, -1).contains(ink);
    if (ink.isNull()) {
        mask = QImage();
        return ink;
    }
    mask = image.copy(ink);
    mask.setDevicePixelRatio(dpr);
    return ink.translated(area.topLeft());
}

// Text drawn at baseline (logical px): its ink in device px relative to the
// same origin, and the mask of that ink. Ink strays past the glyphs' box by a
// pixel or two of antialiasing and hinting, and synthetic bold by more; a
// canvas a little larger than the box catches it, and where the ink reaches
// that canvas's edge it is drawn again on a canvas a quarter of the line
// height larger on every side.
QRect MeasureInk(const QString &text, const QFont &font, QPointF baseline, qreal dpr, QImage &mask)
{
    const QFontMetricsF metrics(font);
    const QRectF box = metrics.tightBoundingRect(text).translated(baseline);
    bool atEdge = false;
    const QRect ink = DrawInk(text, font, baseline, dpr, box, 3 + font.pixelSize() / 16.0, mask, atEdge);
    if (!atEdge) {
        return ink;
    }
    return DrawInk(text, font, baseline, dpr, box, metrics.height() / 4 + 2, mask, atEdge);
}

// The whole-pixel shift toward zero that brings [low, high] inside [min, max];
// false when it is wider than the room.
bool Shift(int low, int high, int min, int max, int &shift)
{
    if (high - low > max - min) {
        return false;
    }
    shift = std::clamp(0, min - low, max - high);
    return true;
}

} // namespace

TextFit FitText(const QString &text, const QFont &font, Qt::Alignment alignment, QSize size, qreal dpr)
{
    const QRect room(QPoint(EdgeClearance, EdgeClearance),
                     QPoint(static_cast<int>(std::floor(size.width() * dpr)) - 1 - EdgeClearance,
                            static_cast<int>(std::floor(size.height() * dpr)) - 1 - EdgeClearance));

    int pixelSize = font.pixelSize();
    TextFit fit{font, {}, {}, {}};
    while (pixelSize > 0) {
        fit.font.setPixelSize(pixelSize);
        const QFontMetricsF metrics(fit.font);
        const qreal left =
            (alignment & Qt::AlignHCenter) ? (size.width() - metrics.horizontalAdvance(text)) / 2 : 0.0;
        fit.baseline = QPointF(left, metrics.ascent());
        fit.ink = MeasureInk(text, fit.font, fit.baseline, dpr, fit.mask);
        if (fit.ink.isNull()) {
            return fit;
        }

        int dx = 0;
        int dy = 0;
        if (alignment & Qt::AlignVCenter) {
            if (fit.ink.width() <= room.width() && fit.ink.height() <= room.height()) {
                dx = static_cast<int>(
                    std::floor((room.left() + room.right() - fit.ink.left() - fit.ink.right()) / 2.0));
                dy = static_cast<int>(
                    std::floor((room.top() + room.bottom() - fit.ink.top() - fit.ink.bottom()) / 2.0));
                fit.baseline += QPointF(dx, dy) / dpr;
                fit.ink.translate(dx, dy);
                return fit;
            }
        } else if (Shift(fit.ink.left(), fit.ink.right(), room.left(), room.right(), dx)
                   && Shift(fit.ink.top(), fit.ink.bottom(), room.top(), room.bottom(), dy)) {
            fit.baseline += QPointF(dx, dy) / dpr;
            fit.ink.translate(dx, dy);
            return fit;
        }

        // Too large: jump close to the size that fits, then step down.
        const double scale =
            std::min(double(room.width()) / fit.ink.width(), double(room.height()) / fit.ink.height());
        pixelSize = std::min(pixelSize - 1, static_cast<int>(std::floor(pixelSize * scale)) + 1);
    }
    return fit;
}

const TextFit &FitCache::Get(const QString &text, const QFont &font, Qt::Alignment alignment, QSize size,
                             qreal dpr)
{
    if (!fit_ || text != text_ || font != font_ || alignment != alignment_ || size != size_ || dpr != dpr_) {
        fit_ = FitText(text, font, alignment, size, dpr);
        text_ = text;
        font_ = font;
        alignment_ = alignment;
        size_ = size;
        dpr_ = dpr;
    }
    return *fit_;
}

StrokeEnd TopStrokeEnd(const QImage &image)
{
    const auto alpha = [&image](int x, int y) {
        return qAlpha(reinterpret_cast<const QRgb *>(image.constScanLine(y))[x]);
    };
    const int right = RightmostInk(image, 0, image.height() - 1, DarkAlpha);
    if (right < 0) {
        return {};
    }

    // A column far enough inside the end to miss its rounding or slant.
    const qreal dpr = image.devicePixelRatio();
    int column = std::max(0, right - static_cast<int>(std::ceil(2 * dpr)));
    int top = 0;
    while (top < image.height() && alpha(column, top) < DarkAlpha) {
        ++top;
    }
    if (top == image.height()) {
        column = right;
        top = 0;
        while (alpha(column, top) < DarkAlpha) {
            ++top;
        }
    }
    // The stroke with its antialiased edges.
    while (top > 0 && alpha(column, top - 1) != 0) {
        --top;
    }
    StrokeEnd end;
    int bottom = top;
    for (; bottom < image.height() && alpha(column, bottom) != 0; ++bottom) {
        end.rowOpacity.append(alpha(column, bottom) / 255.0);
    }
    end.rect = QRectF(QPointF(column, top) / dpr, QPointF(right + 1, bottom) / dpr);
    return end;
}

int RightmostInk(const QImage &image, int firstRow, int lastRow, int minimumAlpha)
{
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, image.height() - 1);
    int right = -1;
    for (int y = firstRow; y <= lastRow; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = image.width() - 1; x > right; --x) {
            if (qAlpha(line[x]) >= minimumAlpha) {
                right = x;
                break;
            }
        }
    }
    return right;
}

} // namespace kavrelo
