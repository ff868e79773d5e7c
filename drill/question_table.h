// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#pragma once

#include <array>
#include <cstdint>

namespace kavrelo {

// The answer parts of one question: the question N equals
// Coefficient * Coefficient * Radicand, and Radicand is square-free.
struct QuestionRow {
    std::int16_t Coefficient; // 2..7
    std::int16_t Radicand;    // 2..23
};

// The fixed set of questions: every integer up to 99 that has a square
// factor greater than 1 and is not itself a perfect square, ascending.
// Row numbers are 1-based: 1..RowCount; there is no row 0.
class QuestionTable {
public:
    static constexpr std::int16_t RowCount = 30;

    // row: 1..RowCount.
    [[nodiscard]] static const QuestionRow &Row(std::int16_t row);

    // Coefficient * Coefficient * Radicand of the row, 8..99.
    // row: 1..RowCount.
    [[nodiscard]] static std::int16_t QuestionValue(std::int16_t row);

private:
    static const std::array<QuestionRow, RowCount> Rows;
};

} // namespace kavrelo
