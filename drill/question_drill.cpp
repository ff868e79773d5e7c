// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#include "question_drill.h"

#include <cmath>

namespace kavrelo {

std::string HeadingText(std::int16_t n)
{
    return "第" + std::to_string(n) + "問";
}

std::int16_t RowForNumber(double r)
{
    // For example, r = 0.99 gives floor(29.7) = 29, which is row 30. A NaN fails index >= 0.0 and
    // so lands on row 1, like a negative number.
    double index = std::floor(r * QuestionTable::RowCount);
    if (!(index >= 0.0)) {
        index = 0.0;
    } else if (index > QuestionTable::RowCount - 1) {
        index = QuestionTable::RowCount - 1;
    }
    return static_cast<std::int16_t>(static_cast<int>(index) + 1);
}

QuestionDrill::QuestionDrill(DrillView &view, RandomSource &random)
    : view_(view)
    , random_(random)
{
}

void QuestionDrill::Start()
{
    // The counter is reset here, so calling Start again begins a new drill from question 0.
    random_.SeedFromClock();
    questionNumber_ = 0;
    view_.ShowHeading(HeadingText(questionNumber_));
    // The question table is constant data: nothing to fill.
}

void QuestionDrill::NextQuestion()
{
    // Once the counter reaches INT16_MAX it stays there, so the int16 never overflows.
    if (questionNumber_ < MaxQuestionNumber) {
        ++questionNumber_;
    }
    view_.ShowHeading(HeadingText(questionNumber_));
    // The heading is shown before the new row is drawn, and the value follows it.
    currentRow_ = RowForNumber(random_.NextNumber());
    view_.ShowValue(std::to_string(QuestionTable::QuestionValue(currentRow_)));
}

} // namespace kavrelo
