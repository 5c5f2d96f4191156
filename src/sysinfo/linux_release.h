// Naming the Linux system for the report's first line: the distribution from os-release and the
// kernel from uname.
#pragma once

#include <string>

// The distribution's name from the text of /etc/os-release: PRETTY_NAME, else NAME and VERSION,
// else NAME; quotes and backslash escapes removed. Empty when none of them is there.
std::string OsReleaseName(const std::string& osRelease);

// "Debian GNU/Linux 12 (bookworm), kernel Linux 6.1.0-28-amd64 x86_64": the distribution (or
// "Linux" when it is not known) and uname's system name, release and machine (each left out when
// empty).
std::string LinuxSystemText(const std::string& distribution, const std::string& kernelName,
                            const std::string& kernelRelease, const std::string& machine);
