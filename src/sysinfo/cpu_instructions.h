// The processor's own identification and time-stamp instructions, through the compiler's
// intrinsics, so that the naming and clock code above them stays free of inline assembly.
#pragma once

#include <cstdint>

struct CpuidRegisters {
  uint32_t eax = 0;
  uint32_t ebx = 0;
  uint32_t ecx = 0;
  uint32_t edx = 0;
};

// Whether the processor has CPUID, i.e. whether bit 21 of EFLAGS can be toggled.
bool CpuidAvailable();

// The four registers CPUID leaves for the leaf (sub-leaf 0). Also serialises the instruction
// stream.
CpuidRegisters Cpuid(uint32_t leaf);

// The time-stamp counter (RDTSC).
uint64_t ReadTimeStampCounter();
