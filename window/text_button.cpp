// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#include "text_button.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace kavrelo {

TextButton::TextButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
{
}

TextFit TextButton::Fit() const
{
    return fit_.Get(text(), font(), Qt::AlignCenter, size(), devicePixelRatioF());
}

void TextButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The style draws only the button's frame and face; the text comes from the fit's mask below,
    // so leaving it in the option would draw it twice.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);

    const TextFit fit = Fit();
    if (fit.mask.isNull()) {
        return;
    }
    QImage ink = fit.mask;
    const qreal ratio = ink.devicePixelRatio();
    // With the ratio at 1, the painter works in device px, so ink.rect() covers exactly the mask;
    // SourceIn keeps its alpha and takes the button-text colour.
    ink.setDevicePixelRatio(1);
    {
        QPainter colour(&ink);
        colour.setCompositionMode(QPainter::CompositionMode_SourceIn);
        colour.fillRect(ink.rect(), option.palette.color(QPalette::ButtonText));
    }
    ink.setDevicePixelRatio(ratio);
    // The fit's ink is in device px, so dividing by the ratio gives the logical point for
    // drawImage.
    painter.drawImage(QPointF(fit.ink.topLeft()) / ratio, ink);
}

} // namespace kavrelo
