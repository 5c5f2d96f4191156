// The table of Windows names over platform, major, minor and build numbers and the product type,
// and the version text.
#include "sysinfo/windows_version.h"

#include <cctype>
#include <cstdio>

namespace {

constexpr const char* UNKNOWN_NAME = "unknown Windows version";
constexpr uint32_t ANY = 0xFFFFFFFFu;

// Which product types a row names.
enum class Edition { Any, Workstation, Server };

struct NameRow {
  uint32_t platform;
  uint32_t major;
  uint32_t minorFrom; // inclusive range of minor versions
  uint32_t minorTo;
  uint32_t buildFrom; // inclusive range of the build's low 16 bits
  uint32_t buildTo;
  const char* name;
  Edition edition = Edition::Any;
};

constexpr NameRow WINDOWS_NAMES[] = {
    {PLATFORM_WINDOWS_9X, 4, 0, 9, 950, 950, "Windows 95"},
    {PLATFORM_WINDOWS_9X, 4, 0, 9, 951, 1080, "Windows 95 SP1"},
    {PLATFORM_WINDOWS_9X, 4, 0, 9, 1081, ANY, "Windows 95 OSR2"},
    {PLATFORM_WINDOWS_9X, 4, 10, 10, 1998, 1998, "Windows 98"},
    {PLATFORM_WINDOWS_9X, 4, 10, 10, 1999, 2182, "Windows 98 SP1"},
    {PLATFORM_WINDOWS_9X, 4, 10, 10, 2183, ANY, "Windows 98 SE"},
    {PLATFORM_WINDOWS_9X, 4, 90, 90, 0, ANY, "Windows ME"},
    {PLATFORM_WINDOWS_NT, 3, 51, 51, 0, ANY, "Windows NT 3.51"},
    {PLATFORM_WINDOWS_NT, 4, 0, 0, 0, ANY, "Windows NT 4"},
    {PLATFORM_WINDOWS_NT, 5, 0, 0, 0, ANY, "Windows 2000"},
    {PLATFORM_WINDOWS_NT, 5, 1, 1, 0, ANY, "Windows XP"},
    {PLATFORM_WINDOWS_NT, 6, 0, 0, 0, ANY, "Windows Vista", Edition::Workstation},
    {PLATFORM_WINDOWS_NT, 6, 0, 0, 0, ANY, "Windows Server 2008", Edition::Server},
    {PLATFORM_WINDOWS_NT, 6, 1, 1, 0, ANY, "Windows 7", Edition::Workstation},
    {PLATFORM_WINDOWS_NT, 6, 1, 1, 0, ANY, "Windows Server 2008 R2", Edition::Server},
    {PLATFORM_WINDOWS_NT, 6, 2, 2, 0, ANY, "Windows 8", Edition::Workstation},
    {PLATFORM_WINDOWS_NT, 6, 2, 2, 0, ANY, "Windows Server 2012", Edition::Server},
    {PLATFORM_WINDOWS_NT, 6, 3, 3, 0, ANY, "Windows 8.1", Edition::Workstation},
    {PLATFORM_WINDOWS_NT, 6, 3, 3, 0, ANY, "Windows Server 2012 R2", Edition::Server},
    // Windows 10 and 11 share 10.0 and differ by build; so do the server releases.
    {PLATFORM_WINDOWS_NT, 10, 0, 0, 0, 21999, "Windows 10", Edition::Workstation},
    {PLATFORM_WINDOWS_NT, 10, 0, 0, 22000, ANY, "Windows 11", Edition::Workstation},
    {PLATFORM_WINDOWS_NT, 10, 0, 0, 0, 17762, "Windows Server 2016", Edition::Server},
    {PLATFORM_WINDOWS_NT, 10, 0, 0, 17763, 20347, "Windows Server 2019", Edition::Server},
    {PLATFORM_WINDOWS_NT, 10, 0, 0, 20348, 26099, "Windows Server 2022", Edition::Server},
    {PLATFORM_WINDOWS_NT, 10, 0, 0, 26100, ANY, "Windows Server 2025", Edition::Server},
    {PLATFORM_WINDOWS_CE, ANY, 0, ANY, 0, ANY, "Windows CE"},
};

uint32_t LowBuild(const WindowsVersionInfo& info) {
  return info.build & 0xFFFFu;
}

// Domain controllers run the server releases; an unknown type counts as a workstation.
Edition EditionOf(const WindowsVersionInfo& info) {
  return info.productType == PRODUCT_SERVER || info.productType == PRODUCT_DOMAIN_CONTROLLER
             ? Edition::Server
             : Edition::Workstation;
}

bool Matches(const NameRow& row, const WindowsVersionInfo& info) {
  const uint32_t build = LowBuild(info);
  return row.platform == info.platform && (row.major == ANY || row.major == info.major) &&
         info.minor >= row.minorFrom && info.minor <= row.minorTo && build >= row.buildFrom &&
         build <= row.buildTo && (row.edition == Edition::Any || row.edition == EditionOf(info));
}

const NameRow* FindRow(const WindowsVersionInfo* info) {
  if (info == nullptr) {
    return nullptr;
  }
  for (const NameRow& row : WINDOWS_NAMES) {
    if (Matches(row, *info)) {
      return &row;
    }
  }
  return nullptr;
}

} // namespace

std::string WindowsNameFor(const WindowsVersionInfo* info) {
  const NameRow* row = FindRow(info);
  return row != nullptr ? row->name : UNKNOWN_NAME;
}

bool WindowsNameTellsEdition(const WindowsVersionInfo* info) {
  const NameRow* row = FindRow(info);
  return row != nullptr && row->edition != Edition::Any;
}

std::string VersionTextFor(const WindowsVersionInfo* info) {
  if (info == nullptr ||
      (info->platform != PLATFORM_WINDOWS_9X && info->platform != PLATFORM_WINDOWS_NT)) {
    return "";
  }
  char numbers[48];
  std::snprintf(numbers, sizeof numbers, "%u.%u.%u ", static_cast<unsigned>(info->major),
                static_cast<unsigned>(info->minor), static_cast<unsigned>(LowBuild(*info)));
  return numbers + info->servicePack;
}

bool IsServerProductType(std::string_view productType) {
  constexpr std::string_view SERVER = "SERVERNT";
  if (productType.size() != SERVER.size()) {
    return false;
  }
  for (size_t i = 0; i < SERVER.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(productType[i])) != SERVER[i]) {
      return false;
    }
  }
  return true;
}
