// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#include "text_button.h"

#include <QEvent>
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
    const qreal ratio = devicePixelRatioF();
    if (!fit_ || fitText_ != text() || fitRatio_ != ratio) {
        fit_ = FitText(text(), font(), Qt::AlignCenter, size(), ratio);
        fitText_ = text();
        fitRatio_ = ratio;
    }
    return *fit_;
}

void TextButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);

    const TextFit fit = Fit();
    if (fit.mask.isNull()) {
        return;
    }
    QImage ink = fit.mask;
    const qreal ratio = ink.devicePixelRatio();
    ink.setDevicePixelRatio(1);
    {
        QPainter colour(&ink);
        colour.setCompositionMode(QPainter::CompositionMode_SourceIn);
        colour.fillRect(ink.rect(), option.palette.color(QPalette::ButtonText));
    }
    ink.setDevicePixelRatio(ratio);
    painter.drawImage(QPointF(fit.ink.topLeft()) / ratio, ink);
}

void TextButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        fit_.reset();
    }
    QPushButton::changeEvent(event);
}

void TextButton::resizeEvent(QResizeEvent *event)
{
    fit_.reset();
    QPushButton::resizeEvent(event);
}

} // namespace kavrelo
