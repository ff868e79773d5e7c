// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#pragma once

#include "text_fit.h"

#include <QLabel>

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

private:
    Qt::Alignment alignment_;
    QPoint shift_;
    mutable FitCache fit_;
};

} // namespace kavrelo
