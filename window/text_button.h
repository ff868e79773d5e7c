// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#pragma once

#include "text_fit.h"

#include <QPushButton>

#include <optional>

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
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    mutable std::optional<TextFit> fit_;
    mutable QString fitText_;
    mutable qreal fitRatio_ = 0;
};

} // namespace kavrelo
