// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#pragma once

#include "clock_random_source.h"
#include "question_drill.h"

#include <QWidget>

class QLabel;

namespace kavrelo {

class RadicalBar;
class TextButton;
class TextLabel;

// The program's only window. It owns the drill, shows what the drill writes,
// and turns its two events into the drill's two operations: Load (once,
// before the window is first shown) into Start, a click of Command1 into
// NextQuestion.
class Form1 final : public QWidget, public DrillView {
    Q_OBJECT

public:
    explicit Form1(QWidget *parent = nullptr);
    ~Form1() override;

    void ShowHeading(const std::string &text) override;
    void ShowValue(const std::string &text) override;

    const QuestionDrill &Drill() const { return drill_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Load();
    void Click();
    void QuestionChanged();
    void DescribeQuestion();

    ClockRandomSource random_;
    QuestionDrill drill_;
    bool loaded_ = false;
    bool questionChanged_ = false;

    TextLabel *label2_;
    TextLabel *label3_;
    RadicalBar *line3_;
    TextLabel *label1_;
    QLabel *image1_;
    TextButton *command1_;
};

} // namespace kavrelo
