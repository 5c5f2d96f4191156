// Naming the Windows version for the system report: a table over the version numbers, and the
// system queries that feed it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

constexpr uint32_t PLATFORM_WINDOWS_9X = 1;
constexpr uint32_t PLATFORM_WINDOWS_NT = 2;
constexpr uint32_t PLATFORM_WINDOWS_CE = 3;

// wProductType of the extended version information; 0 where only the plain one was had.
constexpr uint32_t PRODUCT_UNKNOWN = 0;
constexpr uint32_t PRODUCT_WORKSTATION = 1;
constexpr uint32_t PRODUCT_DOMAIN_CONTROLLER = 2;
constexpr uint32_t PRODUCT_SERVER = 3;

// The fields of the system's version information the report uses.
struct WindowsVersionInfo {
  uint32_t platform = 0;
  uint32_t major = 0;
  uint32_t minor = 0;
  uint32_t build = 0;      // as reported; only its low 16 bits count
  std::string servicePack; // szCSDVersion
  uint32_t productType = PRODUCT_UNKNOWN;
};

struct WindowsVersionDescription {
  std::string versionText;
  bool server = false;
};

// The name of the version, such as "Windows 98 SE" or "Windows Server 2019"; "unknown Windows
// version" for anything the table does not know, and for no information at all (null). From
// Windows Vista (6.0) on, the product type tells workstations (and an unknown type) from servers
// and domain controllers, and the name says which it is.
std::string WindowsNameFor(const WindowsVersionInfo* info);

// Whether the name already says workstation or server, so that the report adds no " Server" of
// its own. False for null.
bool WindowsNameTellsEdition(const WindowsVersionInfo* info);

// "major.minor.build service-pack" on the 9x and NT platforms, empty elsewhere and for null.
std::string VersionTextFor(const WindowsVersionInfo* info);

// Whether a "ProductType" value names a server ("SERVERNT" in any case).
bool IsServerProductType(std::string_view productType);

// The running Windows (windows_version_win.cpp; other systems have no Windows version to ask).
// The name of the running system's version ("unknown Windows version" where there is none).
std::string WindowsName();

// The running system's version text and server flag; an empty text when it cannot be asked. The
// flag stays clear where the name already tells a server (WindowsNameTellsEdition).
WindowsVersionDescription DescribeWindowsVersion();
