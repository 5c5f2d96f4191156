// The Step kernels for processors with AVX2: eight lanes, the sine table read by gather. This file
// alone is built with -mavx2 (never with FMA, which would change the results), and it calls
// nothing inline from elsewhere, so no AVX2 code leaks into the baseline. Stack buffers are
// accessed unaligned: mingw-w64 does not align the stack to 32 bytes.
#include <immintrin.h>

#include "liquid/step_kernels.h"
#include "liquid/step_kernels_triples.h"

namespace {

constexpr int32_t LANES = 8;

__m256 LookUpSines(__m256 phase) {
  const __m256i k = _mm256_cvttps_epi32(phase);
  __m256i u = _mm256_sub_epi32(k, _mm256_set1_epi32(WRAPPED_SINE_LOW));
  const __m256i inside =
      _mm256_cmpeq_epi32(_mm256_min_epu32(u, _mm256_set1_epi32(WRAPPED_SINE_SPAN - 1)), u);
  if (_mm256_movemask_epi8(inside) != -1) {
    int32_t index[LANES];
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(index), k);
    WrapSinePhases(index, LANES);
    u = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(index));
  }
  return _mm256_i32gather_ps(wrappedSineTable.values, u, 4);
}

// The ring terms of one drip for CHUNKS blocks of eight vertices from column i on, with the
// drip's values read once for all of them.
template <int CHUNKS>
void AddDripRings(const RingDrip& drip, int32_t row, int32_t i, __m256* z, __m256* r, __m256* g,
                  __m256* b) {
  const __m256 eight = _mm256_set1_ps(8.0f);
  const __m256 rowTerm = _mm256_set1_ps(drip.rowTerms[row]);
  const __m256 base = _mm256_set1_ps(drip.phaseBase);
  const __m256 scale = _mm256_set1_ps(drip.phaseScale);
  const __m256 amplitude = _mm256_set1_ps(drip.amplitude);
  __m256 s[CHUNKS];
  for (int c = 0; c < CHUNKS; ++c) {
    const __m256 q = _mm256_add_ps(_mm256_load_ps(drip.columnTerms + i + c * LANES), rowTerm);
    const __m256 phase = _mm256_mul_ps(_mm256_add_ps(base, _mm256_mul_ps(scale, q)), eight);
    s[c] = _mm256_mul_ps(LookUpSines(phase), amplitude);
    z[c] = _mm256_add_ps(z[c], s[c]);
  }
  if (!drip.tints)
    return;
  const __m256 wr = _mm256_set1_ps(drip.weight[0]);
  const __m256 wg = _mm256_set1_ps(drip.weight[1]);
  const __m256 wb = _mm256_set1_ps(drip.weight[2]);
  for (int c = 0; c < CHUNKS; ++c) {
    r[c] = _mm256_sub_ps(r[c], _mm256_mul_ps(_mm256_mul_ps(r[c], s[c]), wr));
    g[c] = _mm256_sub_ps(g[c], _mm256_mul_ps(_mm256_mul_ps(g[c], s[c]), wg));
    b[c] = _mm256_sub_ps(b[c], _mm256_mul_ps(_mm256_mul_ps(b[c], s[c]), wb));
  }
}

template <int CHUNKS> void AddRingsAt(const RingRow& row, int32_t i) {
  __m256 z[CHUNKS], r[CHUNKS], g[CHUNKS], b[CHUNKS];
  for (int c = 0; c < CHUNKS; ++c) {
    z[c] = _mm256_setzero_ps();
    r[c] = g[c] = b[c] = _mm256_set1_ps(1.0f);
  }
  for (int32_t d = 0; d < row.dripCount; ++d)
    AddDripRings<CHUNKS>(row.drips[d], row.row, i, z, r, g, b);
  for (int c = 0; c < CHUNKS; ++c) {
    const int32_t at = i + c * LANES;
    _mm256_store_ps(row.heights + at, z[c]);
    _mm256_store_ps(row.red + at, r[c]);
    _mm256_store_ps(row.green + at, g[c]);
    _mm256_store_ps(row.blue + at, b[c]);
  }
}

void AddRings(const RingRow& row) {
  int32_t i = 0;
  for (; i + 2 * LANES <= row.paddedWidth; i += 2 * LANES)
    AddRingsAt<2>(row, i);
  if (i < row.paddedWidth)
    AddRingsAt<1>(row, i);
}

void FaceNormals(const FaceRow& row) {
  const __m256 e1y = _mm256_set1_ps(row.lowerY - row.lowerY);
  const __m256 e2y = _mm256_set1_ps(row.upperY - row.lowerY);
  for (int32_t i = 0; i < row.cellCount; i += LANES) {
    const __m256 x = _mm256_loadu_ps(row.columnX + i);
    const __m256 nextX = _mm256_loadu_ps(row.columnX + i + 1);
    const __m256 nextLower = _mm256_loadu_ps(row.lower + i + 1);
    const __m256 e1x = _mm256_sub_ps(x, nextX);
    const __m256 e1z = _mm256_sub_ps(_mm256_loadu_ps(row.lower + i), nextLower);
    const __m256 e2x = _mm256_sub_ps(nextX, nextX);
    const __m256 e2z = _mm256_sub_ps(_mm256_loadu_ps(row.upper + i + 1), nextLower);
    // cross(e2, e1)
    const __m256 nx = _mm256_sub_ps(_mm256_mul_ps(e2y, e1z), _mm256_mul_ps(e2z, e1y));
    const __m256 ny = _mm256_sub_ps(_mm256_mul_ps(e2z, e1x), _mm256_mul_ps(e2x, e1z));
    const __m256 nz = _mm256_sub_ps(_mm256_mul_ps(e2x, e1y), _mm256_mul_ps(e2y, e1x));
    const __m256 length = _mm256_sqrt_ps(_mm256_add_ps(
        _mm256_add_ps(_mm256_mul_ps(nx, nx), _mm256_mul_ps(ny, ny)), _mm256_mul_ps(nz, nz)));
    const __m256 fx = _mm256_div_ps(nx, length);
    const __m256 fy = _mm256_div_ps(ny, length);
    const __m256 fz = _mm256_div_ps(nz, length);
    if (i + LANES <= row.cellCount) {
      StoreTriples(_mm256_castps256_ps128(fx), _mm256_castps256_ps128(fy),
                   _mm256_castps256_ps128(fz), &row.normals[i].x);
      StoreTriples(_mm256_extractf128_ps(fx, 1), _mm256_extractf128_ps(fy, 1),
                   _mm256_extractf128_ps(fz, 1), &row.normals[i + 4].x);
      continue;
    }
    float out[3][LANES];
    _mm256_storeu_ps(out[0], fx);
    _mm256_storeu_ps(out[1], fy);
    _mm256_storeu_ps(out[2], fz);
    for (int32_t l = 0; i + l < row.cellCount; ++l)
      row.normals[i + l] = {out[0][l], out[1][l], out[2][l]};
  }
}

void VertexNormals(const VertexRow& row) {
  const __m256 quarter = _mm256_set1_ps(0.25f);
  int32_t k = 0;
  for (; k + LANES <= row.count; k += LANES) {
    const __m256 sum =
        _mm256_add_ps(_mm256_add_ps(_mm256_add_ps(_mm256_loadu_ps(row.lower + k),
                                                  _mm256_loadu_ps(row.lower + k + 3)),
                                    _mm256_loadu_ps(row.upper + k + 3)),
                      _mm256_loadu_ps(row.upper + k));
    _mm256_storeu_ps(row.out + k, _mm256_mul_ps(quarter, sum));
  }
  for (; k < row.count; ++k)
    row.out[k] = 0.25f * (((row.lower[k] + row.lower[k + 3]) + row.upper[k + 3]) + row.upper[k]);
}

} // namespace

const StepKernels AVX2_STEP_KERNELS = {AddRings, FaceNormals, VertexNormals, WritePositions,
                                       WriteColors};
