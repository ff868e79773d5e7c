// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QColor>
#include <QList>
#include <QRectF>
#include <QWidget>

namespace kavrelo {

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

} // namespace kavrelo
