// A linear congruential generator with the classic 15-bit output, so the range does not depend on
// the C library's RAND_MAX.
#include "common/random.h"

namespace {

uint32_t randomState = 1;

} // namespace

void SeedSaverRandom(uint32_t seed) {
  randomState = seed;
}

int32_t SaverRandom() {
  randomState = randomState * 214013u + 2531011u;
  return static_cast<int32_t>((randomState >> 16) & 0x7FFFu);
}
