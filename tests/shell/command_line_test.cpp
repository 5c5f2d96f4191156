#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct Case {
  const char* commandLine;
  SaverMode mode;
  intptr_t window;
  bool foreground;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << '"' << c.commandLine << '"';
}

class ParseCommandLineTest : public testing::TestWithParam<Case> {};

TEST_P(ParseCommandLineTest, ReadsModeAndWindow) {
  const Case& c = GetParam();
  const CommandLine parsed = ParseCommandLine(c.commandLine);
  EXPECT_EQ(parsed.mode, c.mode) << c.commandLine;
  EXPECT_EQ(parsed.window, c.window) << c.commandLine;
  EXPECT_EQ(parsed.ownerIsForegroundWindow, c.foreground) << c.commandLine;
}

INSTANTIATE_TEST_SUITE_P(
    AllSwitches, ParseCommandLineTest,
    testing::Values(
        Case{"Meniscus.scr", ModeConfigure, 0, false}, Case{"", ModeConfigure, 0, false},
        Case{"Meniscus.scr /s", ModeSaver, 0, false}, Case{"Meniscus.scr -S", ModeSaver, 0, false},
        Case{"Meniscus.scr s", ModeSaver, 0, false},
        Case{"Meniscus.scr /S anything 1234", ModeSaver, 0, false},
        Case{"Meniscus.scr    /s", ModeSaver, 0, false},
        Case{"Meniscus.scr /p 1234", ModePreview, 1234, false},
        Case{"Meniscus.scr /p:1234", ModePreview, 1234, false},
        Case{"Meniscus.scr /P1234", ModePreview, 1234, false},
        Case{"Meniscus.scr p : 1234", ModePreview, 1234, false},
        Case{"Meniscus.scr /p", ModePreview, 0, false},
        Case{"Meniscus.scr /p  -77", ModePreview, -77, false},
        Case{"Meniscus.scr /p 12ab", ModePreview, 12, false},
        Case{"Meniscus.scr /c", ModeConfigure, 0, true},
        Case{"Meniscus.scr /c : ", ModeConfigure, 0, true},
        Case{"Meniscus.scr /c:0", ModeConfigure, 0, false},
        Case{"Meniscus.scr /c 5678", ModeConfigure, 5678, false},
        Case{"Meniscus.scr /c x", ModeConfigure, 0, false},
        Case{"Meniscus.scr /a 1234", ModeChangePassword, 1234, false},
        Case{"Meniscus.scr /a", ModeChangePassword, 0, false},
        Case{"Meniscus.scr /g", ModeConfigure, 0, false},
        Case{"Meniscus.scr /x", ModeConfigure, 0, false},
        Case{"Meniscus.scr /", ModeConfigure, 0, false},
        Case{"Meniscus.scr --s", ModeConfigure, 0, false},
        Case{"\"C:\\Program Files\\My Savers\\Meniscus.scr\" /s", ModeSaver, 0, false},
        Case{"\"C:\\Program Files\\My Savers\\Meniscus.scr\" /p 99", ModePreview, 99, false},
        Case{"\"C:\\Program Files\\Meniscus.scr /s", ModeConfigure, 0, false},
        // Handles come as unsigned 32-bit decimals and are sign-extended, as a 64-bit process
        // widens them; beyond the 32-bit range the number is held at its end.
        Case{"Meniscus.scr /p 2147483647", ModePreview, 0x7FFFFFFF, false},
        Case{"Meniscus.scr /p 2147483648", ModePreview, INT32_MIN, false},
        Case{"Meniscus.scr /p 3000000000", ModePreview, static_cast<int32_t>(3000000000u), false},
        Case{"Meniscus.scr /c:4294967294", ModeConfigure, -2, false},
        Case{"Meniscus.scr /a 4294967295", ModeChangePassword, -1, false},
        Case{"Meniscus.scr /p 99999999999", ModePreview, -1, false},
        Case{"Meniscus.scr /p -99999999999", ModePreview, INT32_MIN, false}));

TEST(ForegroundWindowOwnsDialog, OnlyAVisibleTopLevelWindowOfAnotherProgram) {
  const struct {
    const char* name;
    ForegroundWindowFacts facts;
    bool owns;
  } cases[] = {
      {"another program's window", {true, true, true, false}, true},
      {"no foreground window", {false, false, false, false}, false},
      {"a hidden window", {true, false, true, false}, false},
      {"a child window", {true, true, false, false}, false},
      {"the taskbar, Start or the desktop", {true, true, true, true}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ForegroundWindowOwnsDialog(c.facts), c.owns) << c.name;
}

TEST(IsShellWindowClass, NamesTheDesktopTheTaskbarsAndStart) {
  for (const char* shell : {"Progman", "WorkerW", "Shell_TrayWnd", "Shell_SecondaryTrayWnd",
                            "DV2ControlHost", "Windows.UI.Core.CoreWindow"})
    EXPECT_TRUE(IsShellWindowClass(shell)) << shell;
  for (const char* other : {"Notepad", "progman", "", "#32770"})
    EXPECT_FALSE(IsShellWindowClass(other)) << other;
  EXPECT_FALSE(IsShellWindowClass(nullptr));
}

} // namespace
