// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#include "radical_bar.h"

#include "layout.h"

#include <QPainter>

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
    // Outward rounding lets the widget cover every pixel the bar partly touches.
    setGeometry(bar.toAlignedRect());
    update();
}

void RadicalBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // This converts bar_ from the parent's coordinates into the widget's own coordinates.
    const QRectF bar = bar_.translated(-pos());
    if (rowColours_.isEmpty()) {
        painter.fillRect(bar, layout::TextColour);
        return;
    }
    // Each row colour gets an equal share of the bar's height, one device row apiece when the bar
    // spans as many device rows as there are colours.
    const qreal row = bar.height() / qreal(rowColours_.size());
    for (qsizetype i = 0; i < rowColours_.size(); ++i) {
        painter.fillRect(QRectF(bar.left(), bar.top() + qreal(i) * row, bar.width(), row), rowColours_[i]);
    }
}

} // namespace kavrelo
