// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#pragma once

#include "text_fit.h"

#include <QLabel>

#include <optional>

namespace kavrelo {

// An opaque, borderless label of fixed size whose text, in black, starts at
// the top edge and is drawn whole: see FitText. The label's font is the
// requested font; the fit may draw it smaller.
class TextLabel : public QLabel {
    Q_OBJECT

public:
    TextLabel(const QColor &background, Qt::Alignment alignment, QWidget *parent);

    // The fit of the current text at the label's device pixel ratio, moved by
    // the shift.
    TextFit Fit() const;

    // Moves the text by whole device pixels from where it fits.
    void SetShift(QPoint devicePixels);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    Qt::Alignment alignment_;
    QPoint shift_;
    mutable std::optional<TextFit> fit_;
    mutable QString fitText_;
    mutable qreal fitRatio_ = 0;
};

} // namespace kavrelo
