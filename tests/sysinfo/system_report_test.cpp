// The report's layout from given parts: labels, line ends, the memory figure and every fallback.
#include <gtest/gtest.h>

#include "sysinfo/system_report.h"

namespace {

SystemInfoParts ExampleParts() {
  SystemInfoParts parts;
  parts.windowsName = "Windows XP";
  parts.versionText = "5.1.2600 Service Pack 1";
  parts.processorKnown = true;
  parts.processorLine = "Original OEM Intel Pentium III 2000 MHz";
  parts.totalPhysicalBytes = 536870912;
  parts.openGLText = OpenGLLines("Mesa", "llvmpipe", "4.5 (Compatibility Profile) Mesa");
  return parts;
}

TEST(SystemReport, LaysOutSixLines) {
  EXPECT_EQ(AssembleSystemInfoReport(ExampleParts()),
            "Windows:     Windows XP 5.1.2600 Service Pack 1\r\n"
            "Processor:   Original OEM Intel Pentium III 2000 MHz\r\n"
            "Memory:      512 MB\r\n"
            "GL_VENDOR:   Mesa\r\n"
            "GL_RENDERER: llvmpipe\r\n"
            "GL_VERSION:  4.5 (Compatibility Profile) Mesa\r\n");
}

TEST(SystemReport, ServerFlagFollowsTheName) {
  SystemInfoParts parts = ExampleParts();
  parts.server = true;
  const std::string report = AssembleSystemInfoReport(parts);
  EXPECT_EQ(report.substr(0, report.find("\r\n")),
            "Windows:     Windows XP Server 5.1.2600 Service Pack 1");
}

TEST(SystemReport, OnLinuxTheFirstLineNamesTheSystem) {
  SystemInfoParts parts = ExampleParts();
  parts.linuxSystem = "Debian GNU/Linux 12 (bookworm), kernel Linux 6.1.0 x86_64";
  const std::string report = AssembleSystemInfoReport(parts);
  EXPECT_EQ(report.substr(0, report.find("Memory:")),
            "Linux:       Debian GNU/Linux 12 (bookworm), kernel Linux 6.1.0 x86_64\r\n"
            "Processor:   Original OEM Intel Pentium III 2000 MHz\r\n");
}

TEST(SystemReport, FallbacksKeepTheLayout) {
  SystemInfoParts parts;
  parts.windowsName = "unknown Windows version";
  parts.openGLText = OpenGLLines("Mesa", nullptr, "1.1");
  EXPECT_EQ(AssembleSystemInfoReport(parts),
            "Windows:     unknown Windows version \r\n"
            "Processor:   CPU:         There was an error getting your CPU info, please fill this "
            "in.\r\n"
            "Memory:      0 MB\r\n"
            "OpenGL: There was an error getting your OpenGL info, please fill this in.\r\n");
}

TEST(SystemReport, AnyMissingOpenGLStringGivesTheErrorLine) {
  const char* error = "OpenGL: There was an error getting your OpenGL info, please fill this in.";
  EXPECT_EQ(OpenGLLines(nullptr, "r", "v"), error);
  EXPECT_EQ(OpenGLLines("v", nullptr, "v"), error);
  EXPECT_EQ(OpenGLLines("v", "r", nullptr), error);
}

TEST(SystemReport, MemoryIsWholeMegabytesOfTheFullSize) {
  struct Case {
    uint64_t bytes;
    const char* line;
  } cases[] = {
      {536870912, "Memory:      512 MB"},
      {536870911, "Memory:      511 MB"},
      {4294967295u, "Memory:      4095 MB"},
      {25273036800u, "Memory:      24102 MB"}, // beyond 32 bits
  };
  for (const Case& test : cases) {
    SystemInfoParts parts = ExampleParts();
    parts.totalPhysicalBytes = test.bytes;
    EXPECT_NE(AssembleSystemInfoReport(parts).find(std::string("\r\n") + test.line + "\r\n"),
              std::string::npos)
        << test.bytes;
  }
}

} // namespace
