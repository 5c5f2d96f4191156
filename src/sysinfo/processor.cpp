// Naming processors by their brand string or CPUID signature, the processor line, and the rate
// arithmetic of the clock measurement.
#include "sysinfo/processor.h"

#include <cstdio>
#include <cstring>
#include <limits>

#include "sysinfo/cpu_instructions.h"

namespace {

constexpr int ANY = -1;
constexpr uint32_t EXTENDED_LEAF_BASE = 0x80000000u;
constexpr uint32_t EXTENDED_LEAF_RANGE_END = 0x8000FFFFu;
constexpr float HZ_TO_MHZ = 1e-6f;
constexpr uint32_t TIME_STAMP_COUNTER_FLAG = 1u << 4; // EDX of leaf 1

struct ModelName {
  int family;
  int model;
  int brand;
  const char* text;
};

// First matching row wins; each table ends in a row that matches everything.
constexpr ModelName INTEL_NAMES[] = {
    {3, ANY, ANY, "Intel i386"},
    {4, 0, ANY, "Intel i486 DX-25/33"},
    {4, 1, ANY, "Intel i486 DX-50"},
    {4, 2, ANY, "Intel i486 SX"},
    {4, 3, ANY, "Intel i486 DX2 with i487 numeric coprocessor"},
    {4, 4, ANY, "Intel i486 SL"},
    {4, 5, ANY, "Intel i486 SX2"},
    {4, 7, ANY, "Intel i486 write-back enhanced DX2"},
    {4, 8, ANY, "Intel i486 DX4"},
    {4, 9, ANY, "Intel i486 DX4"},
    {4, ANY, ANY, "Intel i486 (Unknown model)"},
    {5, 0, ANY, "Intel Pentium (P5 A-Step core)"},
    {5, 1, ANY, "Intel Pentium 60/66 (P5 core)"},
    {5, 2, ANY, "Intel Pentium 75-200 (P54C core)"},
    {5, 3, ANY, "Intel Pentium for 486 (P24T overdrive core)"},
    {5, 4, ANY, "Intel Pentium MMX (P55C core)"},
    {5, 7, ANY, "Intel Pentium (P54C core)"},
    {5, 8, ANY, "Intel Pentium MMX (P55C core), 0.25 \xB5m"},
    {5, ANY, ANY, "Intel Pentium (Unknown P5-model)"},
    {6, 0, ANY, "Intel Pentium Pro (P6 A-Step core)"},
    {6, 1, ANY, "Intel Pentium Pro (P6 core)"},
    {6, 3, ANY, "Intel Pentium II Model 3 core, 0.28\xB5m"},
    {6, 5, ANY, "Intel Pentium II/Xeon/Celeron Model 5 core, 0.25\xB5m"},
    {6, 6, ANY, "Intel Pentium II"},
    {6, 7, ANY, "Intel Pentium III/Pentium III Xeon 0.25\xB5m with external L2 cache"},
    {6, 8, 1, "Intel Celeron"},
    {6, 8, 2, "Intel Pentium III"},
    {6, 8, 3, "Intel Pentium III Xeon"},
    {6, 8, ANY, "Intel Pentium III core unknown model,"},
    {6, 10, 1, "Intel Celeron"},
    {6, 10, 2, "Intel Pentium III"},
    {6, 10, 3, "Intel Pentium III Xeon"},
    {6, 10, ANY, "Intel Pentium III core unknown model"},
    {6, 11, 3, "Intel Celeron Tualatin core 0.13\xB5m"},
    {6, 11, 4, "Intel Pentium III Tualatin core 0.13\xB5m"},
    {6, 11, 7, "Intel Celeron mobile Tualatin core 0.13\xB5m"},
    {6, 11, ANY, "Intel Pentium III Tualatin core unknown model 0.13\xB5m"},
    {6, ANY, ANY, "Intel Pentium Pro (Unknown model)"},
    {15, 0, 8, "Intel Pentium 4 Willamette (A-Step)"},
    {15, 0, ANY, "Intel Pentium 4 Willamette Xeon (A-Step)"},
    {15, 1, 8, "Intel Pentium 4 Willamette"},
    {15, 1, ANY, "Intel Pentium 4 Willamette Xeon"},
    {15, 2, 9, "Intel Pentium 4 Northwood"},
    {15, 2, 10, "Intel Pentium 4 Northwood"},
    {15, 2, ANY, "Intel Pentium 4 Northwood Xeon"},
    {15, ANY, ANY, "Intel Pentium 4 (Unknown model)"},
    {ANY, ANY, ANY, "Intel (Unknown model)"},
};

constexpr ModelName AMD_NAMES[] = {
    {4, 3, ANY, "AMD 80486 DX2"},
    {4, 7, ANY, "AMD 80486 write-back enhanced DX2"},
    {4, 8, ANY, "AMD 80486 DX4"},
    {4, 9, ANY, "AMD 80486 write-back enhanced DX4"},
    {4, 14, ANY, "AMD 5x86"},
    {4, 15, ANY, "AMD 5x86 write-back enhanced"},
    {4, ANY, ANY, "AMD 80486 or 5x86 (Unknown model)"},
    {5, 0, ANY, "AMD K5 SSA5 (PR75, PR90, PR100)"},
    {5, 1, ANY, "AMD K5 5k86 (PR120, PR133)"},
    {5, 2, ANY, "AMD K5 5k86 (PR166)"},
    {5, 3, ANY, "AMD K5 5k86 (PR200)"},
    {5, 6, ANY, "AMD K6 0.30 \xB5m"},
    {5, 7, ANY, "AMD K6 0.25 \xB5m"},
    {5, 8, ANY, "AMD K6-2"},
    {5, 9, ANY, "AMD K6-III"},
    {5, 13, ANY, "AMD K6-2+ or K6-III+ 0.18 \xB5m"},
    {5, ANY, ANY, "AMD K5 or K6 (Unknown model)"},
    {6, 1, ANY, "AMD Athlon 0.25 \xB5m"},
    {6, 2, ANY, "AMD Athlon 0.18 \xB5m"},
    {6, 3, ANY, "AMD Duron (Spitfire core)"},
    {6, 4, ANY, "AMD Athlon (Thunderbird core)"},
    {6, 6, ANY, "AMD Athlon MP/Mobile Athlon (Palomino core)"},
    {6, 7, ANY, "AMD Mobile Duron (Morgan core)"},
    {6, ANY, ANY, "AMD K7 (Unknown model)"},
    {ANY, ANY, ANY, "AMD (Unknown model)"},
};

// Indexed by the two type bits; type 3 has no prefix.
constexpr const char* TYPE_PREFIXES[] = {"Original OEM ", "Overdrive ", "Dual-capable ", ""};

bool Matches(int wanted, uint32_t value) {
  return wanted == ANY || static_cast<uint32_t>(wanted) == value;
}

template <size_t N> const char* LookUp(const ModelName (&table)[N], const ProcessorInfo& info) {
  for (const ModelName& row : table) {
    if (Matches(row.family, info.family) && Matches(row.model, info.model) &&
        Matches(row.brand, info.brand)) {
      return row.text;
    }
  }
  return table[N - 1].text;
}

// Stores vendor and leaf limits; returns EBX of leaf 0, which alone picks the naming table.
uint32_t ReadVendor(ProcessorInfo& info, const CpuidSource& cpuid) {
  const CpuidRegisters leaf0 = cpuid(0);
  std::memcpy(info.vendor, &leaf0.ebx, 4);
  std::memcpy(info.vendor + 4, &leaf0.edx, 4);
  std::memcpy(info.vendor + 8, &leaf0.ecx, 4);
  info.vendor[12] = '\0';
  info.standardLeafLimit = leaf0.eax & 0xFFFFu;
  info.extendedLeafLimit = cpuid(EXTENDED_LEAF_BASE).eax;
  return leaf0.ebx;
}

// Stores the brand string of leaves 0x80000002 to 0x80000004 where the extended leaves reach
// them; leaves it empty otherwise.
void ReadBrandString(ProcessorInfo& info, const CpuidSource& cpuid) {
  // Without extended leaves the limit's leaf answers as the highest standard leaf does, so a
  // limit outside the extended range says nothing.
  if (info.extendedLeafLimit < BRAND_STRING_LAST_LEAF ||
      info.extendedLeafLimit > EXTENDED_LEAF_RANGE_END) {
    return;
  }
  for (uint32_t k = 0; k < 3; ++k) {
    const CpuidRegisters part = cpuid(EXTENDED_LEAF_BASE + 2 + k);
    const uint32_t words[] = {part.eax, part.ebx, part.ecx, part.edx};
    std::memcpy(info.brandString + 16 * k, words, sizeof words);
  }
  info.brandString[BRAND_STRING_SIZE] = '\0';
}

bool IsBlank(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte == ' ' || byte < 0x20 || byte == 0x7F;
}

void StoreName(const std::string& name, ProcessorInfo& info) {
  std::snprintf(info.name, sizeof info.name, "%s", name.c_str());
}

} // namespace

void DecodeSignature(uint32_t leaf1Eax, uint32_t leaf1Ebx, ProcessorInfo& info) {
  info.stepping = leaf1Eax & 0xFu;
  info.model = (leaf1Eax >> 4) & 0xFu;
  info.family = (leaf1Eax >> 8) & 0xFu;
  info.type = (leaf1Eax >> 12) & 0x3u;
  info.brand = leaf1Ebx & 0xFu;
}

std::string ProcessorName(uint32_t vendorEbx, const ProcessorInfo& info) {
  if (vendorEbx != VENDOR_INTEL_EBX && vendorEbx != VENDOR_AMD_EBX) {
    return "Unknown";
  }
  const char* text =
      vendorEbx == VENDOR_INTEL_EBX ? LookUp(INTEL_NAMES, info) : LookUp(AMD_NAMES, info);
  return std::string(TYPE_PREFIXES[info.type & 0x3u]) + text;
}

std::string CleanBrandString(std::string_view brandString) {
  const size_t end = brandString.find('\0');
  if (end != std::string_view::npos) {
    brandString = brandString.substr(0, end);
  }
  std::string cleaned;
  bool blankPending = false;
  for (const char c : brandString) {
    if (IsBlank(c)) {
      blankPending = !cleaned.empty();
      continue;
    }
    if (blankPending) {
      cleaned += ' ';
      blankPending = false;
    }
    cleaned += c;
  }
  return cleaned;
}

std::string ProcessorLineName(std::string_view brandString, uint32_t vendorEbx,
                              const ProcessorInfo& info) {
  std::string name = CleanBrandString(brandString);
  return name.empty() ? ProcessorName(vendorEbx, info) : name;
}

std::string FormatProcessorLine(const char* name, int64_t clockRateHz) {
  const double megahertz = static_cast<double>(clockRateHz) * static_cast<double>(HZ_TO_MHZ);
  char rate[64];
  std::snprintf(rate, sizeof rate, " %.0f MHz", megahertz);
  return std::string(name != nullptr ? name : "") + rate;
}

int64_t ClockRateHz(uint64_t timeStampTicks, int64_t counterTicks, int64_t counterFrequency) {
  if (counterTicks <= 0 || counterFrequency <= 0) {
    return 0;
  }
  const double seconds = static_cast<double>(counterTicks) / static_cast<double>(counterFrequency);
  const double rate = static_cast<double>(timeStampTicks) / seconds;
  // Converting a double outside the 64-bit range is undefined, so such a rate counts as unmeasured.
  if (!(rate < static_cast<double>(std::numeric_limits<int64_t>::max()))) {
    return 0;
  }
  return static_cast<int64_t>(rate);
}

void IdentifyProcessor(ProcessorInfo& info, const CpuidSource& cpuid) {
  const uint32_t vendorEbx = ReadVendor(info, cpuid);
  if (vendorEbx == VENDOR_INTEL_EBX || vendorEbx == VENDOR_AMD_EBX) {
    const CpuidRegisters leaf1 = cpuid(1);
    DecodeSignature(leaf1.eax, leaf1.ebx, info);
  }
  ReadBrandString(info, cpuid);
  StoreName(ProcessorLineName(info.brandString, vendorEbx, info), info);
}

std::string DescribeProcessor(ProcessorInfo& info) {
  MeasureClockHz(info, CLOCK_MEASURE_MS);
  if (CpuidAvailable())
    IdentifyProcessor(info, Cpuid);
  return FormatProcessorLine(info.name, info.clockRate);
}

int64_t MeasureClockHz(ProcessorInfo& info, int32_t sleepMs) {
  if (sleepMs < 1) {
    return info.clockRate > 0 ? info.clockRate : 0;
  }
  if (!CpuidAvailable() || (Cpuid(1).edx & TIME_STAMP_COUNTER_FLAG) == 0) {
    return 0;
  }
  ClockSample sample;
  if (!SampleClock(sleepMs, sample)) {
    return 0;
  }
  info.clockRate = ClockRateHz(sample.timeStampTicks, sample.counterTicks, sample.counterFrequency);
  return info.clockRate;
}
