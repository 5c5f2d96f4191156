// When the message loop waits, and which titles are a browser's.
#include "shell/run_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(RunRules, LoopWaitsOnlyWhileNotReadyOrSuspendedWithStopWhenMonitorOff) {
  struct Case {
    bool notReady;
    bool suspended;
    int32_t stopWhenMonitorOff;
    bool waits;
  };
  const Case cases[] = {
      {false, false, 1, false}, {false, true, 1, true}, {false, true, 0, false},
      {false, true, 7, true},   {true, false, 0, true}, {true, true, 0, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LoopShouldWait(c.notReady, c.suspended, c.stopWhenMonitorOff), c.waits)
        << c.notReady << c.suspended << c.stopWhenMonitorOff;
}

TEST(RunRules, BrowserTitles) {
  struct Case {
    const char* title;
    bool browser;
  };
  const Case cases[] = {
      {"Home - Netscape", true},
      {"C:\\page.htm - Netscape", true},
      {"News - Microsoft Internet Explorer", true},
      {"C:\\Docs\\page.htm - Microsoft Internet Explorer", false},
      {"Microsoft Internet Explorer", false},
      {"Netscape", false},
      {"Untitled - Notepad", false},
      {"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsBrowserWindowTitle(c.title), c.browser) << c.title;
}

} // namespace
