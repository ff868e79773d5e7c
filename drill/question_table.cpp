// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#include "question_table.h"

#include <cassert>
#include <cstddef>

namespace kavrelo {

// Each row is {coefficient, radicand}, and its comment gives coefficient · coefficient · radicand.
// For example, {6, 2} is 72, at row 20. The rows ascend by that value, so row k is the k-th such
// number.
const std::array<QuestionRow, QuestionTable::RowCount> QuestionTable::Rows = {{
    {2, 2},  // 8
    {2, 3},  // 12
    {3, 2},  // 18
    {2, 5},  // 20
    {2, 6},  // 24
    {3, 3},  // 27
    {2, 7},  // 28
    {4, 2},  // 32
    {2, 10}, // 40
    {2, 11}, // 44
    {3, 5},  // 45
    {4, 3},  // 48
    {5, 2},  // 50
    {2, 13}, // 52
    {3, 6},  // 54
    {2, 14}, // 56
    {2, 15}, // 60
    {3, 7},  // 63
    {2, 17}, // 68
    {6, 2},  // 72
    {5, 3},  // 75
    {2, 19}, // 76
    {4, 5},  // 80
    {2, 21}, // 84
    {2, 22}, // 88
    {3, 10}, // 90
    {2, 23}, // 92
    {4, 6},  // 96
    {7, 2},  // 98
    {3, 11}, // 99
}};

const QuestionRow &QuestionTable::Row(std::int16_t row)
{
    // Rows are 1-based, hence the row - 1. The range is checked only by the assert, so callers
    // must keep to 1..RowCount.
    assert(row >= 1 && row <= RowCount);
    return Rows[static_cast<std::size_t>(row - 1)];
}

std::int16_t QuestionTable::QuestionValue(std::int16_t row)
{
    const QuestionRow &r = Row(row);
    // The largest product is 3 · 3 · 11 = 99 (7 · 7 · 2 = 98), well within int16.
    return static_cast<std::int16_t>(r.Coefficient * r.Coefficient * r.Radicand);
}

} // namespace kavrelo
