// Run-time choice of the Step kernels, and the rare slow path of the sine index.
#include "liquid/step_kernels.h"

#include "liquid/sine_table.h"

void WrapSinePhases(int32_t* k, int32_t count) {
  for (int32_t n = 0; n < count; ++n)
    k[n] = SineTableIndex(k[n]) - WRAPPED_SINE_LOW;
}

bool Avx2Supported() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

bool ChooseStepKernels(StepKernelChoice choice, const StepKernels** kernels) {
  if (choice == KernelSse2) {
    *kernels = &SSE2_STEP_KERNELS;
    return true;
  }
  const bool avx2 = Avx2Supported();
  if (choice == KernelAvx2 && !avx2)
    return false;
  *kernels = avx2 ? &AVX2_STEP_KERNELS : &SSE2_STEP_KERNELS;
  return true;
}
