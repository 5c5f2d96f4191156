// The kernel's description of this machine's processors, read from /proc/cpuinfo (on Wine's Z:
// drive under Windows).
#pragma once

#include <string>

// The value of the first "key : value" line, without the blanks that start it; empty if absent.
std::string CpuInfoValue(const std::string& key);
