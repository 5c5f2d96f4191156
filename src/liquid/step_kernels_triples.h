// Writing rows of Vec3 from separate x, y and z rows with full 16-byte stores. Included by each
// kernel file, so it is compiled once per instruction set; internal linkage keeps the copies
// apart.
#pragma once

#include <emmintrin.h>

#include "liquid/liquid_grid.h"

namespace {

// Four (x, y, z) triples from four x, four y and four z: three full stores instead of twelve.
void StoreTriples(__m128 x, __m128 y, __m128 z, float* out) {
  const __m128 xy01 = _mm_unpacklo_ps(x, y); // x0 y0 x1 y1
  const __m128 xy23 = _mm_unpackhi_ps(x, y); // x2 y2 x3 y3
  const __m128 z0x1 = _mm_shuffle_ps(z, x, _MM_SHUFFLE(1, 1, 0, 0));
  const __m128 y1z1 = _mm_shuffle_ps(y, z, _MM_SHUFFLE(1, 1, 1, 1));
  const __m128 z23x3y3 = _mm_shuffle_ps(z, xy23, _MM_SHUFFLE(3, 2, 3, 2));
  _mm_storeu_ps(out, _mm_shuffle_ps(xy01, z0x1, _MM_SHUFFLE(2, 0, 1, 0)));
  _mm_storeu_ps(out + 4, _mm_shuffle_ps(y1z1, xy23, _MM_SHUFFLE(1, 0, 2, 0)));
  _mm_storeu_ps(out + 8, _mm_shuffle_ps(z23x3y3, z23x3y3, _MM_SHUFFLE(1, 3, 2, 0)));
}

void WritePositions(const float* x, float y, const float* z, Vec3* out, int32_t count) {
  const __m128 yy = _mm_set1_ps(y);
  int32_t i = 0;
  for (; i + 4 <= count; i += 4)
    StoreTriples(_mm_loadu_ps(x + i), yy, _mm_loadu_ps(z + i), &out[i].x);
  for (; i < count; ++i)
    out[i] = {x[i], y, z[i]};
}

void WriteColors(const float* r, const float* g, const float* b, Vec3* out, int32_t count) {
  int32_t i = 0;
  for (; i + 4 <= count; i += 4)
    StoreTriples(_mm_loadu_ps(r + i), _mm_loadu_ps(g + i), _mm_loadu_ps(b + i), &out[i].x);
  for (; i < count; ++i)
    out[i] = {r[i], g[i], b[i]};
}

} // namespace
