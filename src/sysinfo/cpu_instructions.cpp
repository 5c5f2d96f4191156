// CPUID and RDTSC through <cpuid.h> and <x86intrin.h>, which gcc and mingw-w64 both provide.
#include "sysinfo/cpu_instructions.h"

#include <cpuid.h>
#include <x86intrin.h>

bool CpuidAvailable() {
  // Every x86-64 processor has CPUID, so the EFLAGS ID-bit toggle always sticks; the question
  // only has a different answer on 32-bit processors older than the late 486s.
  return true;
}

CpuidRegisters Cpuid(uint32_t leaf) {
  CpuidRegisters registers;
  __cpuid_count(leaf, 0, registers.eax, registers.ebx, registers.ecx, registers.edx);
  return registers;
}

uint64_t ReadTimeStampCounter() {
  return __rdtsc();
}
