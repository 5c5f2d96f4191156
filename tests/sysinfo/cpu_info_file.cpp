// Reading /proc/cpuinfo, at CPUINFO_PATH.
#include "cpu_info_file.h"

#include <fstream>

std::string CpuInfoValue(const std::string& key) {
  std::ifstream cpuInfo(CPUINFO_PATH);
  std::string line;
  while (std::getline(cpuInfo, line)) {
    const size_t colon = line.find(':');
    if (colon != std::string::npos && line.compare(0, key.size(), key) == 0 &&
        line.find_first_not_of(" \t", key.size()) == colon) {
      const size_t start = line.find_first_not_of(' ', colon + 1);
      return start == std::string::npos ? "" : line.substr(start);
    }
  }
  return "";
}
