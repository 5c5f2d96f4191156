// The report's sources on Linux: the distribution and kernel, physical memory from sysconf, the
// OpenGL strings of the context back end the program links (GLX on the display, or OSMesa off
// screen), and no clipboard.
#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "gl/gl_context.h"
#include "sysinfo/linux_release.h"
#include "sysinfo/system_report.h"

namespace {

// os-release's two places, as systemd documents them.
constexpr const char* OS_RELEASE_PATHS[] = {"/etc/os-release", "/usr/lib/os-release"};

std::string ReadTextFile(const char* path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The distribution from os-release and the kernel from uname.
std::string DescribeLinuxSystem() {
  std::string distribution;
  for (const char* path : OS_RELEASE_PATHS) {
    distribution = OsReleaseName(ReadTextFile(path));
    if (!distribution.empty()) {
      break;
    }
  }
  utsname kernel = {};
  if (uname(&kernel) != 0) {
    return LinuxSystemText(distribution, "", "", "");
  }
  return LinuxSystemText(distribution, kernel.sysname, kernel.release, kernel.machine);
}

} // namespace

void DescribeOperatingSystem(SystemInfoParts& parts) {
  parts.linuxSystem = DescribeLinuxSystem();
}

uint64_t TotalPhysicalMemory() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) {
    return 0;
  }
  return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

std::string DescribeOpenGL(NativeWindow window) {
  std::string vendor;
  std::string renderer;
  std::string version;
  if (!ReadDriverStrings(window, &vendor, &renderer, &version)) {
    return OpenGLLines(nullptr, nullptr, nullptr);
  }
  return OpenGLLines(vendor.c_str(), renderer.c_str(), version.c_str());
}

HResult CopyTextToClipboard(const char* text) {
  return text == nullptr ? HR_POINTER : HR_NOTIMPL;
}
