// Elsewhere there is no Windows version to name: the report shows its fallbacks.
#include "sysinfo/windows_version.h"

std::string WindowsName() {
  return WindowsNameFor(nullptr);
}

WindowsVersionDescription DescribeWindowsVersion() {
  return WindowsVersionDescription{};
}
