// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#pragma once

#include "text_fit.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QWidget>

namespace kavrelo {

class DesignLayout;
class TextLabel;

// A solid horizontal bar in the window-text colour. The widget's geometry is
// the bar's rectangle rounded outward to whole logical pixels; the bar itself
// may have fractional edges so that it meets device pixels exactly.
class RadicalBar : public QWidget {
    Q_OBJECT

public:
    explicit RadicalBar(QWidget *parent);

    // bar: in the parent's logical px. rowColours: the opaque colour of each of
    // the bar's device-pixel rows, top down, so that its edges can match the
    // antialiased edges of a stroke it continues; empty for a solid bar.
    void SetBar(const QRectF &bar, const QList<QColor> &rowColours = {});
    QRectF Bar() const { return bar_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF bar_;
    QList<QColor> rowColours_;
};

// The radical sign as one shape: the glyph a label draws and the bar that
// continues its top stroke over the value, placed again each time the layout
// places the elements.
class Radical final : public QObject {
    Q_OBJECT

public:
    // glyph: draws the sign; value: the label drawn over the glyph's label,
    // under the bar. All three are children of the layout's widget.
    Radical(TextLabel *glyph, RadicalBar *bar, const QWidget *value, const DesignLayout *layout);

    // The glyph moves by whole device pixels, so its mask stays the same
    // picture: up as far as needed (and it can) for its top stroke to clear
    // the value's label, which is drawn over the bar and would cut it; then
    // left until its diagonal clears that label, which would hide part of it.
    // The bar starts inside the glyph's top stroke, matches its thickness and
    // edges, and runs on to the right end of the design, wholly above the
    // value. With the design face the bar keeps the design's coordinates.
    void Place();

private:
    TextLabel *glyph_;
    RadicalBar *bar_;
    const QWidget *value_;
    const DesignLayout *layout_;
};

} // namespace kavrelo
