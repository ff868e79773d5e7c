// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#include "text_label.h"

#include <QPainter>

namespace kavrelo {

TextLabel::TextLabel(const QColor &background, Qt::Alignment alignment, QWidget *parent)
    : QLabel(parent)
    , alignment_(alignment)
{
    setTextFormat(Qt::PlainText);
    setAlignment(alignment | Qt::AlignTop);
    // The paint event fills the whole rect itself, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, background);
    setPalette(colours);
    setAutoFillBackground(true);
}

TextFit TextLabel::Fit() const
{
    const qreal ratio = devicePixelRatioF();
    // The cache holds the unshifted fit, so a new shift moves it here without remaking it:
    // baseline in logical px, ink in device px.
    TextFit fit = fit_.Get(text(), font(), alignment_, size(), ratio);
    fit.baseline += QPointF(shift_) / ratio;
    fit.ink.translate(shift_);
    return fit;
}

void TextLabel::SetShift(QPoint devicePixels)
{
    // Repaints only when the shift actually changes.
    if (shift_ != devicePixels) {
        shift_ = devicePixels;
        update();
    }
}

void TextLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    // An empty text paints just the background and never computes a fit.
    if (text().isEmpty()) {
        return;
    }
    const TextFit fit = Fit();
    if (!fit.mask.isNull()) {
        // The mask's own ratio turns the device-px ink corner into a logical position.
        painter.drawImage(QPointF(fit.ink.topLeft()) / fit.mask.devicePixelRatio(), fit.mask);
    }
}

} // namespace kavrelo
