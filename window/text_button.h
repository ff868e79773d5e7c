// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#pragma once

#include "text_fit.h"

#include <QPushButton>

namespace kavrelo {

// A push button whose text's ink, as rendered, is centred in the button both
// ways, whatever the face's ascent and line height; drawn whole, and smaller
// only where it would not fit otherwise. See FitText.
class TextButton : public QPushButton {
    Q_OBJECT

public:
    TextButton(const QString &text, QWidget *parent);

    TextFit Fit() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    mutable FitCache fit_;
};

} // namespace kavrelo
