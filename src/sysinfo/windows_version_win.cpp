// Asking the system for its true version information and whether it is a server product.
#include <windows.h>

#include <string.h>
#include <wchar.h>

#include <iterator>

#include "common/scoped_reg_key_win.h"
#include "sysinfo/windows_version.h"

namespace {

constexpr const char* PRODUCT_OPTIONS_KEY = "SYSTEM\\CurrentControlSet\\Control\\ProductOptions";
constexpr const char* PRODUCT_TYPE_VALUE = "ProductType";
constexpr DWORD PRODUCT_TYPE_SIZE = 80;

static_assert(sizeof(OSVERSIONINFOA) == 148, "the plain version information is 148 bytes");
static_assert(sizeof(OSVERSIONINFOEXA) == 156, "the extended version information is 156 bytes");

// Serves both the plain and the extended structure, which share their first fields.
template <typename Version> WindowsVersionInfo FieldsOf(const Version& version) {
  WindowsVersionInfo info;
  info.platform = version.dwPlatformId;
  info.major = version.dwMajorVersion;
  info.minor = version.dwMinorVersion;
  info.build = version.dwBuildNumber;
  info.servicePack.assign(version.szCSDVersion,
                          strnlen(version.szCSDVersion, sizeof version.szCSDVersion));
  return info;
}

bool QueryPlainVersion(WindowsVersionInfo& info) {
  OSVERSIONINFOA version = {};
  version.dwOSVersionInfoSize = sizeof version;
  if (!GetVersionExA(&version)) {
    return false;
  }
  info = FieldsOf(version);
  return true;
}

// RtlGetVersion answers with the system's true version, where GetVersionExA reports 6.2 to a
// program whose manifest does not declare Windows 8.1 or later. Its service-pack text is wide;
// the report's is in the ANSI code page.
using RtlGetVersionRoutine = LONG(WINAPI*)(OSVERSIONINFOEXW*);

bool QueryTrueVersion(WindowsVersionInfo& info) {
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  FARPROC entry = ntdll != nullptr ? GetProcAddress(ntdll, "RtlGetVersion") : nullptr;
  if (entry == nullptr) {
    return false;
  }
  auto rtlGetVersion = reinterpret_cast<RtlGetVersionRoutine>(reinterpret_cast<void (*)()>(entry));
  OSVERSIONINFOEXW version = {};
  version.dwOSVersionInfoSize = sizeof version;
  if (rtlGetVersion(&version) != 0) {
    return false;
  }
  info.platform = version.dwPlatformId;
  info.major = version.dwMajorVersion;
  info.minor = version.dwMinorVersion;
  info.build = version.dwBuildNumber;
  info.productType = version.wProductType;
  char servicePack[sizeof version.szCSDVersion / sizeof version.szCSDVersion[0]] = {};
  const int length = WideCharToMultiByte(
      CP_ACP, 0, version.szCSDVersion,
      static_cast<int>(wcsnlen(version.szCSDVersion, std::size(version.szCSDVersion))), servicePack,
      sizeof servicePack, nullptr, nullptr);
  info.servicePack.assign(servicePack, length > 0 ? static_cast<size_t>(length) : 0);
  return true;
}

// The true version first; then the extended structure, and the plain one that older systems
// answer alone.
bool QueryVersion(WindowsVersionInfo& info) {
  if (QueryTrueVersion(info)) {
    return true;
  }
  OSVERSIONINFOEXA extended = {};
  extended.dwOSVersionInfoSize = sizeof extended;
  if (GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&extended))) {
    info = FieldsOf(extended);
    info.productType = extended.wProductType;
    return true;
  }
  return QueryPlainVersion(info);
}

bool IsServerProduct() {
  ScopedRegKey key;
  if (!key.Open(HKEY_LOCAL_MACHINE, PRODUCT_OPTIONS_KEY, KEY_QUERY_VALUE)) {
    return false;
  }
  char productType[PRODUCT_TYPE_SIZE] = {};
  DWORD size = sizeof productType;
  if (RegQueryValueExA(key.Get(), PRODUCT_TYPE_VALUE, nullptr, nullptr,
                       reinterpret_cast<BYTE*>(productType), &size) != ERROR_SUCCESS) {
    return false;
  }
  // The stored value need not end in a NUL; look no further than what was read.
  const size_t length = strnlen(productType, size < sizeof productType ? size : sizeof productType);
  return IsServerProductType(std::string_view(productType, length));
}

} // namespace

std::string WindowsName() {
  WindowsVersionInfo info;
  return WindowsNameFor(QueryVersion(info) ? &info : nullptr);
}

WindowsVersionDescription DescribeWindowsVersion() {
  WindowsVersionDescription description;
  WindowsVersionInfo info;
  if (!QueryVersion(info)) {
    return description;
  }
  description.versionText = VersionTextFor(&info);
  description.server =
      info.platform == PLATFORM_WINDOWS_NT && !WindowsNameTellsEdition(&info) && IsServerProduct();
  return description;
}
