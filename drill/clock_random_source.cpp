// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#include "clock_random_source.h"

#include <chrono>

namespace kavrelo {

void ClockRandomSource::SeedFromClock()
{
    // Both the wall clock and the steady clock are read in nanoseconds, so two starts within the
    // same wall-clock tick still get different seeds.
    const auto wall = std::chrono::system_clock::now().time_since_epoch();
    const auto steady = std::chrono::steady_clock::now().time_since_epoch();
    // The steady count is shifted one bit so that equal counts do not cancel to zero in the XOR.
    Seed(static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(wall).count())
         ^ (static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(steady).count())
            << 1));
}

void ClockRandomSource::Seed(std::uint64_t seed)
{
    // Both 32-bit halves go into the seed sequence, so seeds that differ only in their high word
    // still give different streams.
    std::seed_seq sequence{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32)};
    engine_.seed(sequence);
}

double ClockRandomSource::NextNumber()
{
    // Keeps the engine's top 53 bits, so the largest result is (2^53 - 1) · 2^-53, just below 1.
    return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

} // namespace kavrelo
