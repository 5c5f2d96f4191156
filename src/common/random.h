// The saver's pseudo-random generator: the same sequence of values 0 ... 32767 on every platform,
// seeded once per run. Drips and the update check's delays draw from it.
#pragma once

#include <cstdint>

constexpr int32_t SAVER_RANDOM_MAX = 32767;

// Restarts the sequence from seed.
void SeedSaverRandom(uint32_t seed);

// The next value of the sequence, in 0 ... SAVER_RANDOM_MAX.
int32_t SaverRandom();
