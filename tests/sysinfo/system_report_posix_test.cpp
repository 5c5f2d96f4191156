// The whole report on this machine: its Linux line, and the OpenGL strings of Mesa's off-screen
// driver.
#include <gtest/gtest.h>

#include <unistd.h>

#include <sstream>
#include <vector>

#include "support/text_lines.h"
#include "sysinfo/system_report.h"

namespace {

TEST(MachineReport, HasEveryLineWithMesaStrings) {
  const std::vector<std::string> lines = Lines(BuildSystemInfoReport(nullptr));
  ASSERT_EQ(lines.size(), 6u);
  // The Linux line; its exact text is the X11 program's test's.
  EXPECT_EQ(lines[0].rfind("Linux:       ", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find(", kernel Linux "), std::string::npos) << lines[0];
  EXPECT_EQ(lines[1].rfind("Processor:   ", 0), 0u);
  const uint64_t bytes = static_cast<uint64_t>(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGESIZE);
  EXPECT_EQ(lines[2], "Memory:      " + std::to_string(bytes >> 20) + " MB");
  EXPECT_EQ(lines[3].rfind("GL_VENDOR:   ", 0), 0u);
  EXPECT_EQ(lines[4].rfind("GL_RENDERER: ", 0), 0u);
  EXPECT_EQ(lines[5].rfind("GL_VERSION:  ", 0), 0u);
  EXPECT_NE(lines[5].find("Mesa"), std::string::npos) << lines[5];
}

TEST(MachineReport, HasNoClipboard) {
  EXPECT_EQ(CopyTextToClipboard("text"), HR_NOTIMPL);
  EXPECT_EQ(CopyTextToClipboard(nullptr), HR_POINTER);
}

} // namespace
