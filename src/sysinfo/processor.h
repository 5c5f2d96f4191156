// Processor identification for the system report: the processor's own brand string, or for
// processors without one a name decoded from the CPUID signature of Intel and AMD processors,
// and the clock rate measured with the time-stamp counter.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "sysinfo/cpu_instructions.h"

constexpr uint32_t VENDOR_INTEL_EBX = 0x756E6547; // "Genu" of GenuineIntel
constexpr uint32_t VENDOR_AMD_EBX = 0x68747541;   // "Auth" of AuthenticAMD
constexpr int32_t CLOCK_MEASURE_MS = 50;
constexpr uint32_t BRAND_STRING_LAST_LEAF = 0x80000004; // 0x80000002 to this one, 16 bytes each
constexpr size_t BRAND_STRING_SIZE = 48;

// What the processor line depends on. Value-initialise it ("ProcessorInfo info{};") before use.
struct ProcessorInfo {
  int64_t clockRate = 0; // Hz; 0 when it cannot be measured
  char name[128] = {};   // empty when there is no CPUID
  char vendor[13] = {};  // leaf 0: EBX, EDX, ECX
  uint32_t standardLeafLimit = 0;
  uint32_t extendedLeafLimit = 0;
  uint32_t family = 0;
  uint32_t model = 0;
  uint32_t stepping = 0;
  uint32_t type = 0;
  uint32_t brand = 0;
  char brandString[BRAND_STRING_SIZE + 1] = {}; // as reported; empty when there is none
};

// Family, model, stepping and type from EAX of leaf 1, the brand index from the low four bits of
// its EBX. The extended family and model bits are left out on purpose: the tables predate them.
void DecodeSignature(uint32_t leaf1Eax, uint32_t leaf1Ebx, ProcessorInfo& info);

// The name for a vendor (EBX of leaf 0) and a decoded signature: the type prefix and the Intel or
// AMD table text, or "Unknown" for any other vendor.
std::string ProcessorName(uint32_t vendorEbx, const ProcessorInfo& info);

// The brand string as the processor line shows it: up to its first NUL, control characters taken
// for blanks, without leading and trailing blanks and with each run of blanks made one.
std::string CleanBrandString(std::string_view brandString);

// The name of the processor line: the cleaned brand string where the processor reports one that
// is not blank, else ProcessorName (type prefix and table text, or "Unknown").
std::string ProcessorLineName(std::string_view brandString, uint32_t vendorEbx,
                              const ProcessorInfo& info);

// "%s %.0f MHz" with the name and the rate scaled by the single-precision constant 1e-6.
std::string FormatProcessorLine(const char* name, int64_t clockRateHz);

// Time-stamp ticks over a performance-counter interval, in Hz, truncated toward zero. 0 when the
// interval is not positive or the rate does not fit.
int64_t ClockRateHz(uint64_t timeStampTicks, int64_t counterTicks, int64_t counterFrequency);

// One measurement: time-stamp ticks over an interval of the performance counter.
struct ClockSample {
  uint64_t timeStampTicks = 0;
  int64_t counterTicks = 0;
  int64_t counterFrequency = 0;
};

// The platform's part of MeasureClockHz: times sleepMs of sleep with both counters, each pair read
// directly one after the other. False when there is no performance counter.
bool SampleClock(int32_t sleepMs, ClockSample& sample);

// Where identification reads CPUID leaves: the processor's own instruction (Cpuid), or a table.
using CpuidSource = std::function<CpuidRegisters(uint32_t leaf)>;

// Reads vendor, leaf limits, signature and brand string through `cpuid` into the record and
// stores the name of the processor line in info.name. Call it only where CPUID is available.
void IdentifyProcessor(ProcessorInfo& info, const CpuidSource& cpuid);

// Fills the record (clock rate, vendor, leaf limits, signature, brand string, name) and returns
// the processor line. Blocks for about CLOCK_MEASURE_MS while the clock is measured.
std::string DescribeProcessor(ProcessorInfo& info);

// Measures the time-stamp counter against the performance counter over sleepMs, stores the rate in
// the record and returns it. A sleepMs below 1 measures nothing and returns the stored rate (0 if
// none). Returns 0 without CPUID, without a time-stamp counter or without a performance counter.
// On Windows the process runs at real-time priority on its first processor meanwhile; priority
// class, thread priority and affinity are restored before it returns.
int64_t MeasureClockHz(ProcessorInfo& info, int32_t sleepMs);
