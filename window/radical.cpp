// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#include "radical.h"

#include "design_layout.h"
#include "fonts.h"
#include "qt_design.h"
#include "text_label.h"

#include <QFontInfo>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kavrelo {

namespace {

constexpr int DarkAlpha = 128; // coverage from which a pixel counts as part of a stroke

} // namespace

RadicalBar::RadicalBar(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RadicalBar::SetBar(const QRectF &bar, const QList<QColor> &rowColours)
{
    bar_ = bar;
    rowColours_ = rowColours;
    setGeometry(bar.toAlignedRect());
    update();
}

void RadicalBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF bar = bar_.translated(-pos());
    if (rowColours_.isEmpty()) {
        painter.fillRect(bar, qt_design::TextColour);
        return;
    }
    const qreal row = bar.height() / qreal(rowColours_.size());
    for (qsizetype i = 0; i < rowColours_.size(); ++i) {
        painter.fillRect(QRectF(bar.left(), bar.top() + qreal(i) * row, bar.width(), row), rowColours_[i]);
    }
}

namespace {

// over drawn on under with the given coverage, 0..1.
QColor Blend(const QColor &under, const QColor &over, qreal coverage)
{
    const auto mix = [coverage](int a, int b) {
        return static_cast<int>(std::lround(a + (b - a) * coverage));
    };
    return QColor(mix(under.red(), over.red()), mix(under.green(), over.green()),
                  mix(under.blue(), over.blue()));
}

} // namespace

Radical::Radical(TextLabel *glyph, RadicalBar *bar, const QWidget *value, const DesignLayout *layout)
    : QObject(glyph)
    , glyph_(glyph)
    , bar_(bar)
    , value_(value)
    , layout_(layout)
{
    connect(layout, &DesignLayout::Placed, this, &Radical::Place);
}

void Radical::Place()
{
    using namespace qt_design;
    const qreal ratio = glyph_->devicePixelRatioF();
    glyph_->SetShift({});
    const TextFit fit = glyph_->Fit();
    if (fit.mask.isNull()) {
        return;
    }

    const qreal right = layout_->Map(Line3Right, 0).x();
    if (fonts::IsDesignFace(QFontInfo(glyph_->font()).family())) {
        PlaceGlyphLeftOfValue(fit, 0);
        const int half = Line3Thickness / 2;
        bar_->SetBar(QRectF(layout_->Map(Line3Left, Line3Y - half), layout_->Map(Line3Right, Line3Y + half)));
        return;
    }

    // Device rows from the top of the glyph's label.
    const StrokeEnd stroke = TopStrokeEnd(fit.mask);
    const int valueTop = static_cast<int>(std::floor((value_->y() - glyph_->y()) * ratio));
    const int strokeTop = fit.ink.top() + static_cast<int>(std::lround(stroke.rect.top() * ratio));
    const int strokeBottom = fit.ink.top() + static_cast<int>(std::lround(stroke.rect.bottom() * ratio));
    const int up = std::clamp(strokeBottom - valueTop, 0, std::max(fit.ink.top() - 1, 0));
    const int shiftLeft = PlaceGlyphLeftOfValue(fit, -up);

    // The stroke's rows that stay above the value, and their edge colours.
    const int rows = std::min(int(stroke.rowOpacity.size()), valueTop - (strokeTop - up));
    QList<QColor> colours;
    for (int i = 0; i < rows; ++i) {
        colours.append(Blend(glyph_->palette().color(QPalette::Window), TextColour, stroke.rowOpacity[i]));
    }
    const QRectF end =
        QRectF(stroke.rect.topLeft(), QSizeF(stroke.rect.width(), rows / ratio))
            .translated(glyph_->pos() + QPointF(fit.ink.left() + shiftLeft, fit.ink.top() - up) / ratio);
    bar_->SetBar(QRectF(end.topLeft(), QPointF(right, end.bottom())), colours);
}

// Moves the glyph up by the given device pixels (as a negative dy) and left by
// the fewest whole device pixels that keep its ink in the value's rows clear
// of the value's label; returns the horizontal shift (zero or negative).
int Radical::PlaceGlyphLeftOfValue(const TextFit &fit, int dy)
{
    const qreal ratio = glyph_->devicePixelRatioF();
    const QRectF value = QRectF(value_->geometry()).translated(-glyph_->pos());
    const int valueLeft = static_cast<int>(std::floor(value.left() * ratio));
    const int top = fit.ink.top() + dy;
    const int glyphRight = RightmostInk(fit.mask, static_cast<int>(std::floor(value.top() * ratio)) - top,
                                        static_cast<int>(std::ceil(value.bottom() * ratio)) - top);
    const int overlap = glyphRight < 0 ? 0 : fit.ink.left() + glyphRight - (valueLeft - 2);
    const int dx = overlap > 0 ? -std::min(overlap, fit.ink.left() - 1) : 0;
    glyph_->SetShift({dx, dy});
    return dx;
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
