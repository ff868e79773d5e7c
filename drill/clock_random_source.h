// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#pragma once

#include "question_drill.h"

#include <cstdint>
#include <random>

namespace kavrelo {

// The program's RandomSource: a 64-bit Mersenne Twister whose top 53 bits
// make each number, so every number is a multiple of 2^-53 in [0, 1).
class ClockRandomSource final : public RandomSource {
public:
    void SeedFromClock() override;
    double NextNumber() override;

    void Seed(std::uint64_t seed);

private:
    std::mt19937_64 engine_;
};

} // namespace kavrelo
