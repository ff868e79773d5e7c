// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#pragma once

#include "question_table.h"

#include <cstdint>
#include <string>

namespace kavrelo {

// What the drill writes to. Texts are UTF-8.
class DrillView {
public:
    virtual ~DrillView() = default;
    virtual void ShowHeading(const std::string &text) = 0;
    virtual void ShowValue(const std::string &text) = 0;
};

// A pseudo-random sequence of numbers uniformly distributed in [0, 1).
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Starts a new sequence whose seed comes from the current time.
    virtual void SeedFromClock() = 0;
    // The next number r of the sequence, 0 <= r < 1.
    virtual double NextNumber() = 0;
};

// "第" + n in ASCII decimal digits + "問", UTF-8.
[[nodiscard]] std::string HeadingText(std::int16_t n);

// The row 1..QuestionTable::RowCount that a random number r in [0, 1)
// draws: floor(r * RowCount) + 1. Numbers outside [0, 1) are held to the
// first or last row.
[[nodiscard]] std::int16_t RowForNumber(double r);

// Counts the questions asked and draws each next one from the table.
// The view and the random source are not owned and must outlive the drill.
class QuestionDrill {
public:
    // The heading stops counting here; further presses still draw questions.
    static constexpr std::int16_t MaxQuestionNumber = INT16_MAX;

    QuestionDrill(DrillView &view, RandomSource &random);

    // Once, before the window is first shown: seeds the random source and
    // shows the heading for question 0. The value is left empty.
    void Start();

    // One press of the question button: the next heading and a new value.
    void NextQuestion();

    [[nodiscard]] std::int16_t QuestionNumber() const { return questionNumber_; }
    // 0 until the first draw, then 1..QuestionTable::RowCount.
    [[nodiscard]] std::int16_t CurrentRow() const { return currentRow_; }

private:
    DrillView &view_;
    RandomSource &random_;
    std::int16_t questionNumber_ = 0;
    std::int16_t currentRow_ = 0;
};

} // namespace kavrelo
