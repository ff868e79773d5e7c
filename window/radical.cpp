// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#include "radical.h"

#include "design_layout.h"
#include "fonts.h"
#include "qt_design.h"
#include "text_label.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kavrelo {

RadicalBar::RadicalBar(QWidget *parent)
    : QWidget(parent)
{
    // Clicks pass through the bar to the widgets beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RadicalBar::SetBar(const QRectF &bar, const QList<QColor> &rowColours)
{
    bar_ = bar;
    rowColours_ = rowColours;
    // toAlignedRect rounds outward, so the widget covers every pixel the bar partly touches. An
    // empty rectangle gives the widget an empty geometry, and nothing is drawn.
    setGeometry(bar.toAlignedRect());
    update();
}

void RadicalBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // bar_ is in the parent's coordinates. For example, a bar at x 100.5 in a widget placed at 100
    // paints from 0.5.
    const QRectF bar = bar_.translated(-pos());
    if (rowColours_.isEmpty()) {
        painter.fillRect(bar, qt_design::TextColour);
        return;
    }
    // Each colour gets an equal share of the height. For example, three colours at device ratio 2
    // on a 1.5 px bar give 0.5 logical px each, one device row apiece.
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
        // The mix is linear in each channel, rounded to the nearest value. Coverage 0 keeps under
        // and 1 gives over, and 0.5 between 255 and 0 gives lround(127.5) = 128.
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
    // Place runs again on every Placed signal, so the sign follows each new layout.
    connect(layout, &DesignLayout::Placed, this, &Radical::Place);
}

void Radical::Place()
{
    using namespace qt_design;
    const qreal ratio = glyph_->devicePixelRatioF();
    // The previous shift is cleared before Fit, so the fit is taken with the glyph unshifted and
    // not offset by the last placement.
    glyph_->SetShift({});
    const TextFit fit = glyph_->Fit();
    // With no mask, the glyph stays unshifted and the bar keeps its last geometry.
    if (fit.mask.isNull()) {
        return;
    }
    const ink::Mask mask = MaskOf(fit.mask);
    const ink::StrokeEnd stroke = ink::TopStrokeEnd(mask, ratio);
    // Device px from the glyph label's top-left corner.
    const QRectF value = QRectF(value_->geometry()).translated(-glyph_->pos());
    // The value's edges are in device px, with left and top floored and the bottom ceiled, so
    // partly covered pixels count as covered. For example, a top of 10.25 logical px at ratio 2
    // gives 20.5, floored to 20.
    const ink::RadicalFrame frame{fit.ink.left(), fit.ink.top(),
                                  static_cast<int>(std::floor(value.left() * ratio)),
                                  static_cast<int>(std::floor(value.top() * ratio)),
                                  static_cast<int>(std::ceil(value.bottom() * ratio))};
    // With the design face the glyph stays at its height and the bar keeps the
    // design's coordinates.
    const bool designFace = fonts::IsDesignFace(fit.family);
    const ink::RadicalPlacement placement = ink::PlaceRadical(mask, stroke, frame, !designFace);
    glyph_->SetShift({-placement.left, -placement.up});
    if (designFace) {
        // The integer half splits the 390 twip thickness into 195 above and 195 below Line3Y.
        const int half = Line3Thickness / 2;
        bar_->SetBar(QRectF(layout_->Map(Line3Left, Line3Y - half), layout_->Map(Line3Right, Line3Y + half)));
        return;
    }
    // A negative column means no top stroke was found, so the bar is emptied.
    if (stroke.column < 0) {
        bar_->SetBar(QRectF());
        return;
    }

    // The stroke's rows that stay above the value, and their edge colours.
    QList<QColor> colours;
    // There is one colour per device row kept above the value. Each blends the label's background
    // toward the text colour by the stroke's coverage, which runs from 0 to 255.
    for (int i = 0; i < placement.rows; ++i) {
        colours.append(
            Blend(glyph_->palette().color(QPalette::Window), TextColour, stroke.coverage[size_t(i)] / 255.0));
    }
    // The offsets are in device px and are divided by ratio into logical px. For example, ink left
    // 10, shift 4 and column 6 at ratio 2 give 12 device px, which is 6 logical px right of the
    // label.
    const QPointF start =
        glyph_->pos()
        + QPointF(fit.ink.left() - placement.left + stroke.column, fit.ink.top() - placement.up + stroke.top)
              / ratio;
    // Only x is used: the bar always ends at the design's right end, whatever the face.
    const qreal right = layout_->Map(Line3Right, 0).x();
    bar_->SetBar(QRectF(start, QPointF(right, start.y() + placement.rows / ratio)), colours);
}

} // namespace kavrelo
