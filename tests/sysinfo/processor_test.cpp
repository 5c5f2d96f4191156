// Processor names by brand string and by signature, the processor line's format, the rate
// arithmetic, and the real processor of this machine named as the kernel names it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "cpu_info_file.h"
#include "sysinfo/processor.h"

namespace {

constexpr uint32_t VENDOR_CENTAUR_EBX = 0x746E6543; // "Cent" of CentaurHauls

struct NameCase {
  uint32_t vendorEbx;
  uint32_t signature; // EAX of leaf 1
  uint32_t leaf1Ebx;
  const char* name;
};

constexpr NameCase NAME_CASES[] = {
    {VENDOR_INTEL_EBX, 0x683, 2, "Original OEM Intel Pentium III"},
    {VENDOR_INTEL_EBX, 0x686, 5, "Original OEM Intel Pentium III core unknown model,"},
    {VENDOR_INTEL_EBX, 0x6A1, 5, "Original OEM Intel Pentium III core unknown model"},
    {VENDOR_INTEL_EBX, 0x6A1, 1, "Original OEM Intel Celeron"},
    {VENDOR_INTEL_EBX, 0x6B4, 7, "Original OEM Intel Celeron mobile Tualatin core 0.13\xB5m"},
    {VENDOR_INTEL_EBX, 0x6C0, 0, "Original OEM Intel Pentium Pro (Unknown model)"},
    {VENDOR_INTEL_EBX, 0xF24, 9, "Original OEM Intel Pentium 4 Northwood"},
    {VENDOR_INTEL_EBX, 0xF24, 0x0C, "Original OEM Intel Pentium 4 Northwood Xeon"},
    {VENDOR_INTEL_EBX, 0xF24, 0x1A, "Original OEM Intel Pentium 4 Northwood"},
    {VENDOR_INTEL_EBX, 0xF07, 8, "Original OEM Intel Pentium 4 Willamette (A-Step)"},
    {VENDOR_INTEL_EBX, 0xF07, 0, "Original OEM Intel Pentium 4 Willamette Xeon (A-Step)"},
    {VENDOR_INTEL_EBX, 0x1632, 0, "Overdrive Intel Pentium II Model 3 core, 0.28\xB5m"},
    {VENDOR_INTEL_EBX, 0x2480, 0, "Dual-capable Intel i486 DX4"},
    {VENDOR_INTEL_EBX, 0x3F24, 0, "Intel Pentium 4 Northwood Xeon"},
    {VENDOR_INTEL_EBX, 0x0580, 0, "Original OEM Intel Pentium MMX (P55C core), 0.25 \xB5m"},
    {VENDOR_INTEL_EBX, 0x0300, 0, "Original OEM Intel i386"},
    {VENDOR_INTEL_EBX, 0x0700, 0, "Original OEM Intel (Unknown model)"},
    // A current processor: extended family and model bits do not take part in naming.
    {VENDOR_INTEL_EBX, 0x906EA, 0, "Original OEM Intel Pentium Pro (Unknown model)"},
    {VENDOR_AMD_EBX, 0x642, 0, "Original OEM AMD Athlon (Thunderbird core)"},
    {VENDOR_AMD_EBX, 0x566, 0, "Original OEM AMD K6 0.30 \xB5m"},
    {VENDOR_AMD_EBX, 0x4F0, 0, "Original OEM AMD 5x86 write-back enhanced"},
    {VENDOR_AMD_EBX, 0xA20F10, 0, "Original OEM AMD (Unknown model)"},
    {VENDOR_CENTAUR_EBX, 0x1695, 3, "Unknown"},
    {0, 0, 0, "Unknown"},
};

TEST(ProcessorName, FollowsTheVendorTables) {
  for (const NameCase& test : NAME_CASES) {
    ProcessorInfo info{};
    DecodeSignature(test.signature, test.leaf1Ebx, info);
    EXPECT_EQ(ProcessorName(test.vendorEbx, info), test.name)
        << std::hex << test.vendorEbx << " " << test.signature << " " << test.leaf1Ebx;
  }
}

// Brand strings as the extended leaves give them, 48 bytes with NULs after the text, and the
// name the processor line shows for them on an Intel processor of signature 0x683, brand 2.
struct BrandCase {
  std::string brandString;
  const char* name;
};

const BrandCase BRAND_CASES[] = {
    {"Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz", "Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz"},
    // Intel right-aligns older brand strings and pads them with repeated blanks.
    {"              Intel(R) Xeon(R) CPU E5-2680 v4 @ 2.40GHz",
     "Intel(R) Xeon(R) CPU E5-2680 v4 @ 2.40GHz"},
    {"Intel(R) Xeon(R) CPU           X5650  @ 2.67GHz", "Intel(R) Xeon(R) CPU X5650 @ 2.67GHz"},
    {"AMD Ryzen 7 5800X 8-Core Processor             ", "AMD Ryzen 7 5800X 8-Core Processor"},
    {std::string("AMD EPYC") + std::string(40, '\0'), "AMD EPYC"},
    // Text after the first NUL is not part of the string.
    {std::string("QEMU Virtual CPU\0 version 2.5+", 31), "QEMU Virtual CPU"},
    // Control characters would break the report's lines; they count as blanks.
    {"Virtual\r\nCPU\t 2 ", "Virtual CPU 2"},
    // A full 48 characters carry no NUL of their own.
    {std::string(47, 'x') + "y", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxy"},
    // Blank, empty or all NULs: no brand string, and the table names the processor.
    {std::string(48, ' '), "Original OEM Intel Pentium III"},
    {"", "Original OEM Intel Pentium III"},
    {std::string(48, '\0'), "Original OEM Intel Pentium III"},
    {" \t\r\n ", "Original OEM Intel Pentium III"},
};

TEST(ProcessorName, IsTheCleanedBrandStringWhereThereIsOne) {
  ProcessorInfo info{};
  DecodeSignature(0x683, 2, info);
  for (const BrandCase& test : BRAND_CASES) {
    EXPECT_EQ(ProcessorLineName(test.brandString, VENDOR_INTEL_EBX, info), test.name)
        << "[" << test.brandString << "]";
  }
  // Any vendor's brand string is used, and no type prefix is put before it.
  info.type = 1;
  EXPECT_EQ(ProcessorLineName("  VIA Nano  ", VENDOR_CENTAUR_EBX, info), "VIA Nano");
  EXPECT_EQ(ProcessorLineName("", VENDOR_CENTAUR_EBX, info), "Unknown");
  EXPECT_EQ(ProcessorLineName("", VENDOR_INTEL_EBX, info), "Overdrive Intel Pentium III");
}

// A processor that answers CPUID from a table: the vendor, the signature, and a brand string
// spread over the three extended leaves as the processor spreads it, 16 bytes each.
struct TableProcessor {
  std::map<uint32_t, CpuidRegisters> leaves;

  TableProcessor(const char* vendor, uint32_t extendedLimit, uint32_t signature, uint32_t leaf1Ebx,
                 const std::string& brandString) {
    CpuidRegisters leaf0{1, 0, 0, 0};
    std::memcpy(&leaf0.ebx, vendor, 4);
    std::memcpy(&leaf0.edx, vendor + 4, 4);
    std::memcpy(&leaf0.ecx, vendor + 8, 4);
    leaves[0] = leaf0;
    leaves[1] = {signature, leaf1Ebx, 0, 0};
    leaves[0x80000000] = {extendedLimit, 0, 0, 0};
    std::string bytes = brandString;
    bytes.resize(BRAND_STRING_SIZE, '\0');
    for (uint32_t k = 0; k < 3; ++k) {
      CpuidRegisters part;
      std::memcpy(&part, bytes.data() + 16 * k, 16);
      leaves[0x80000002 + k] = part;
    }
  }

  CpuidSource Source() const {
    return [this](uint32_t leaf) {
      const auto found = leaves.find(leaf);
      return found == leaves.end() ? CpuidRegisters{} : found->second;
    };
  }
};

TEST(IdentifyProcessor, ReadsTheWholeBrandStringFromTheExtendedLeaves) {
  struct Case {
    TableProcessor processor;
    const char* vendor;
    const char* name;
  };
  const Case cases[] = {
      // 46 characters: the last 14 come from the third leaf.
      {{"GenuineIntel", 0x80000008, 0x806C1, 0, "11th Gen Intel(R) Core(TM) i7-1165G7 @ 2.80GHz"},
       "GenuineIntel",
       "11th Gen Intel(R) Core(TM) i7-1165G7 @ 2.80GHz"},
      {{"AuthenticAMD", 0x80000020, 0xA20F10, 0, "AMD Ryzen 9 5950X 16-Core Processor            "},
       "AuthenticAMD",
       "AMD Ryzen 9 5950X 16-Core Processor"},
      {{"CentaurHauls", 0x80000004, 0x6F8, 0, "  VIA Nano processor U2250 (1.6GHz Capable)"},
       "CentaurHauls",
       "VIA Nano processor U2250 (1.6GHz Capable)"},
      // Extended leaves that stop short of the brand string: the signature names the processor.
      {{"GenuineIntel", 0x80000001, 0x683, 2, "ignored"},
       "GenuineIntel",
       "Original OEM Intel Pentium III"},
  };
  for (const Case& c : cases) {
    ProcessorInfo info{};
    IdentifyProcessor(info, c.processor.Source());
    EXPECT_STREQ(info.vendor, c.vendor);
    EXPECT_STREQ(info.name, c.name);
  }
}

TEST(ProcessorLine, ShowsTheBrandStringAndTheRate) {
  ProcessorInfo info{};
  const std::string name = ProcessorLineName(
      "      Intel(R) Xeon(R) CPU           E5-2680 0 @ 2.70GHz", VENDOR_INTEL_EBX, info);
  EXPECT_EQ(FormatProcessorLine(name.c_str(), 2699999999),
            "Intel(R) Xeon(R) CPU E5-2680 0 @ 2.70GHz 2700 MHz");
}

TEST(ProcessorName, DecodesTheSignatureFields) {
  ProcessorInfo info{};
  DecodeSignature(0xFFF3F6A5, 0xFFFFFF1A, info);
  EXPECT_EQ(info.stepping, 5u);
  EXPECT_EQ(info.model, 10u);
  EXPECT_EQ(info.family, 6u);
  EXPECT_EQ(info.type, 3u);
  EXPECT_EQ(info.brand, 10u);
}

TEST(ProcessorLine, RoundsTheRateToWholeMegahertz) {
  struct Case {
    const char* name;
    int64_t rateHz;
    const char* line;
  } cases[] = {
      {"Original OEM Intel Pentium III", 1999999999, "Original OEM Intel Pentium III 2000 MHz"},
      {"Unknown", 2445412000, "Unknown 2445 MHz"},
      {"Unknown", 499999, "Unknown 0 MHz"},
      {"", 0, " 0 MHz"},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(FormatProcessorLine(test.name, test.rateHz), test.line);
  }
}

TEST(ClockRate, DividesTicksByTheCounterInterval) {
  struct Case {
    uint64_t timeStampTicks;
    int64_t counterTicks;
    int64_t counterFrequency;
    int64_t rateHz;
  } cases[] = {
      {100000000, 500000, 10000000, 2000000000}, // 50 ms of a 10 MHz counter
      {10, 3, 1, 3},                             // truncated toward zero
      {1000, 0, 10000000, 0},                    // no interval
      {1000, -5, 10000000, 0},                   // a counter that ran backwards
      {1000, 5, 0, 0},                           // no counter frequency
      {UINT64_MAX, 1, 1000000000, 0},            // a rate beyond 64 bits
  };
  for (const Case& test : cases) {
    EXPECT_EQ(ClockRateHz(test.timeStampTicks, test.counterTicks, test.counterFrequency),
              test.rateHz)
        << test.timeStampTicks << " / " << test.counterTicks << " @ " << test.counterFrequency;
  }
}

TEST(MeasureClock, ASleepBelowOneReturnsTheStoredRate) {
  ProcessorInfo info{};
  info.clockRate = 1234567;
  EXPECT_EQ(MeasureClockHz(info, 0), 1234567);
  info.clockRate = -1;
  EXPECT_EQ(MeasureClockHz(info, -5), 0);
  EXPECT_EQ(info.clockRate, -1);
}

// The name the processor line should give this machine's processor by the kernel's own reading
// of it: its brand string (the "model name", which the kernel shows with the leading blanks
// removed) where the processor reports one, else the table name. The brand index, long obsolete,
// is 0 on every processor that reports extended families.
std::string ExpectedMachineName(const ProcessorInfo& described) {
  const std::string vendor = CpuInfoValue("vendor_id");
  const std::string family = CpuInfoValue("cpu family");
  const std::string model = CpuInfoValue("model");
  if (vendor.size() < 4 || family.empty() || model.empty()) {
    return "";
  }
  if (described.extendedLeafLimit >= BRAND_STRING_LAST_LEAF) {
    return CleanBrandString(CpuInfoValue("model name"));
  }
  uint32_t vendorEbx = 0;
  std::memcpy(&vendorEbx, vendor.data(), 4);
  ProcessorInfo info{};
  info.family = std::min<uint32_t>(std::stoul(family), 15);
  info.model = std::stoul(model) & 0xFu;
  return ProcessorName(vendorEbx, info);
}

TEST(MachineProcessor, IsNamedAsTheKernelNamesItWithAPlausibleRate) {
  ProcessorInfo info{};
  const std::string line = DescribeProcessor(info);
  const std::string expectedName = ExpectedMachineName(info);
  if (expectedName.empty()) {
    GTEST_SKIP() << "no processor description at " << CPUINFO_PATH;
  }
  EXPECT_EQ(std::string(info.vendor), CpuInfoValue("vendor_id"));
  EXPECT_GE(info.standardLeafLimit, 1u);
  EXPECT_GE(info.extendedLeafLimit, 0x80000000u);
  EXPECT_EQ(std::string(info.name), expectedName);
  ASSERT_EQ(line.compare(0, expectedName.size() + 1, expectedName + " "), 0) << line;
  ASSERT_EQ(line.substr(line.size() - 4), " MHz") << line;
  const long megahertz = std::atol(line.c_str() + expectedName.size() + 1);
  EXPECT_GT(megahertz, 200) << line;
  EXPECT_LT(megahertz, 10000) << line;
  EXPECT_NEAR(static_cast<double>(info.clockRate) / 1e6, megahertz, 1.0);
}

} // namespace
