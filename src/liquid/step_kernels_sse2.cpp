// The Step kernels for the x86-64 baseline, four lanes of SSE2. SSE2 has no gather, so the sine
// table is read one lane at a time.
#include <emmintrin.h>

#include "liquid/step_kernels.h"
#include "liquid/step_kernels_triples.h"

namespace {

constexpr int32_t LANES = 4;

// The wrapped-table index of each lane's phase; out-of-span phases take the slow path.
__m128 LookUpSines(__m128 phase) {
  const __m128i k = _mm_cvttps_epi32(phase);
  const __m128i u = _mm_sub_epi32(k, _mm_set1_epi32(WRAPPED_SINE_LOW));
  const __m128i outside = _mm_or_si128(_mm_cmplt_epi32(u, _mm_setzero_si128()),
                                       _mm_cmpgt_epi32(u, _mm_set1_epi32(WRAPPED_SINE_SPAN - 1)));
  alignas(16) int32_t index[LANES];
  if (_mm_movemask_epi8(outside) != 0) {
    _mm_store_si128(reinterpret_cast<__m128i*>(index), k);
    WrapSinePhases(index, LANES);
  } else {
    _mm_store_si128(reinterpret_cast<__m128i*>(index), u);
  }
  const float* sines = wrappedSineTable.values;
  return _mm_setr_ps(sines[index[0]], sines[index[1]], sines[index[2]], sines[index[3]]);
}

void AddRings(const RingRow& row) {
  const __m128 one = _mm_set1_ps(1.0f);
  const __m128 eight = _mm_set1_ps(8.0f);
  for (int32_t i = 0; i < row.paddedWidth; i += LANES) {
    __m128 z = _mm_setzero_ps();
    __m128 r = one, g = one, b = one;
    for (int32_t d = 0; d < row.dripCount; ++d) {
      const RingDrip& drip = row.drips[d];
      const __m128 q =
          _mm_add_ps(_mm_load_ps(drip.columnTerms + i), _mm_set1_ps(drip.rowTerms[row.row]));
      const __m128 phase = _mm_mul_ps(
          _mm_add_ps(_mm_set1_ps(drip.phaseBase), _mm_mul_ps(_mm_set1_ps(drip.phaseScale), q)),
          eight);
      const __m128 s = _mm_mul_ps(LookUpSines(phase), _mm_set1_ps(drip.amplitude));
      if (drip.tints) {
        r = _mm_sub_ps(r, _mm_mul_ps(_mm_mul_ps(r, s), _mm_set1_ps(drip.weight[0])));
        g = _mm_sub_ps(g, _mm_mul_ps(_mm_mul_ps(g, s), _mm_set1_ps(drip.weight[1])));
        b = _mm_sub_ps(b, _mm_mul_ps(_mm_mul_ps(b, s), _mm_set1_ps(drip.weight[2])));
      }
      z = _mm_add_ps(z, s);
    }
    _mm_store_ps(row.heights + i, z);
    _mm_store_ps(row.red + i, r);
    _mm_store_ps(row.green + i, g);
    _mm_store_ps(row.blue + i, b);
  }
}

void FaceNormals(const FaceRow& row) {
  const __m128 e1y = _mm_set1_ps(row.lowerY - row.lowerY);
  const __m128 e2y = _mm_set1_ps(row.upperY - row.lowerY);
  for (int32_t i = 0; i < row.cellCount; i += LANES) {
    const __m128 x = _mm_loadu_ps(row.columnX + i);
    const __m128 nextX = _mm_loadu_ps(row.columnX + i + 1);
    const __m128 nextLower = _mm_loadu_ps(row.lower + i + 1);
    const __m128 e1x = _mm_sub_ps(x, nextX);
    const __m128 e1z = _mm_sub_ps(_mm_loadu_ps(row.lower + i), nextLower);
    const __m128 e2x = _mm_sub_ps(nextX, nextX);
    const __m128 e2z = _mm_sub_ps(_mm_loadu_ps(row.upper + i + 1), nextLower);
    // cross(e2, e1)
    const __m128 nx = _mm_sub_ps(_mm_mul_ps(e2y, e1z), _mm_mul_ps(e2z, e1y));
    const __m128 ny = _mm_sub_ps(_mm_mul_ps(e2z, e1x), _mm_mul_ps(e2x, e1z));
    const __m128 nz = _mm_sub_ps(_mm_mul_ps(e2x, e1y), _mm_mul_ps(e2y, e1x));
    const __m128 length = _mm_sqrt_ps(
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(nx, nx), _mm_mul_ps(ny, ny)), _mm_mul_ps(nz, nz)));
    const __m128 fx = _mm_div_ps(nx, length);
    const __m128 fy = _mm_div_ps(ny, length);
    const __m128 fz = _mm_div_ps(nz, length);
    if (i + LANES <= row.cellCount) {
      StoreTriples(fx, fy, fz, &row.normals[i].x);
      continue;
    }
    alignas(16) float out[3][LANES];
    _mm_store_ps(out[0], fx);
    _mm_store_ps(out[1], fy);
    _mm_store_ps(out[2], fz);
    for (int32_t l = 0; i + l < row.cellCount; ++l)
      row.normals[i + l] = {out[0][l], out[1][l], out[2][l]};
  }
}

void VertexNormals(const VertexRow& row) {
  const __m128 quarter = _mm_set1_ps(0.25f);
  int32_t k = 0;
  for (; k + LANES <= row.count; k += LANES) {
    const __m128 sum = _mm_add_ps(
        _mm_add_ps(_mm_add_ps(_mm_loadu_ps(row.lower + k), _mm_loadu_ps(row.lower + k + 3)),
                   _mm_loadu_ps(row.upper + k + 3)),
        _mm_loadu_ps(row.upper + k));
    _mm_storeu_ps(row.out + k, _mm_mul_ps(quarter, sum));
  }
  for (; k < row.count; ++k)
    row.out[k] = 0.25f * (((row.lower[k] + row.lower[k + 3]) + row.upper[k + 3]) + row.upper[k]);
}

} // namespace

const StepKernels SSE2_STEP_KERNELS = {AddRings, FaceNormals, VertexNormals, WritePositions,
                                       WriteColors};
