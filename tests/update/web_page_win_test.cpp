// Opening web pages through a registered stand-in browser that records its command line: what
// the command line becomes, waiting for the browser, and the error box.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "support/message_box_win.h"
#include "support/short_path_win.h"
#include "update/web_page.h"

namespace {

constexpr char COMMAND_KEY[] = "http\\shell\\open\\command";
constexpr char ADDRESS[] = "http://127.0.0.1/page";

// The registered browser command, or false when there is none.
bool ReadCommand(std::string* command) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, COMMAND_KEY, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
    return false;
  char value[1024] = {};
  LONG size = sizeof value;
  const bool ok = RegQueryValueA(key, nullptr, value, &size) == ERROR_SUCCESS;
  RegCloseKey(key);
  if (ok)
    *command = value;
  return ok;
}

void Register(const std::string& command) {
  HKEY key;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, COMMAND_KEY, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                 static_cast<DWORD>(command.size() + 1));
  RegCloseKey(key);
}

void Unregister() {
  RegDeleteKeyA(HKEY_CLASSES_ROOT, COMMAND_KEY);
}

class WebPageTest : public testing::Test {
protected:
  void SetUp() override {
    hadCommand = ReadCommand(&savedCommand);
    // From a short folder, so that the command line fits however deep the build tree lies.
    const std::string program = ShortCopyOfProgram("record_browser.exe");
    ASSERT_NE(program, "");
    browser = "\"" + program + "\"";
    record = ShortFolder() + "\\record.txt";
  }

  void TearDown() override {
    if (hadCommand)
      Register(savedCommand);
    else
      Unregister();
    RemoveShortFolder();
  }

  // The stand-in browser's command line prefix: itself, the file it records into and how long it
  // runs before recording.
  std::string Browser(int lingerMs = 300) const {
    return browser + " \"" + record + "\" " + std::to_string(lingerMs);
  }

  // The recorded command line, waiting for it at most timeoutMs; "" when none came.
  std::string Recorded(DWORD timeoutMs = 0) const {
    for (DWORD waited = 0;; waited += 10) {
      std::ifstream in(record, std::ios::binary);
      if (in) {
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
      }
      if (waited >= timeoutMs)
        return "";
      Sleep(10);
    }
  }

  bool hadCommand = false;
  std::string savedCommand;
  std::string browser;
  std::string record;
};

TEST_F(WebPageTest, TheRegisteredBrowserLosesNoHomeKeepsItsPlaceholderAndIsWaitedFor) {
  Register(Browser() + " %1 -nohome -new-window");
  const DWORD start = GetTickCount();
  EXPECT_TRUE(OpenWithBrowser(ADDRESS, true));
  EXPECT_GE(GetTickCount() - start, 250u);
  // Recorded before the call returned: the browser had already ended.
  EXPECT_EQ(Recorded(), Browser() + " %1  " + ADDRESS);
}

TEST_F(WebPageTest, OpenWebPageAppendsTheQueryAndWaitsWhenAsked) {
  Register(Browser());
  OpenWebPage("http://127.0.0.1/maker/", true);
  EXPECT_EQ(Recorded(), Browser() + " http://127.0.0.1/maker/?from=Meniscus%20version%202.1");
}

TEST_F(WebPageTest, WithoutWaitingTheCallReturnsWhileTheBrowserRuns) {
  Register(Browser(3000) + " -nohome");
  EXPECT_TRUE(OpenWithBrowser(ADDRESS, false));
  EXPECT_EQ(Recorded(), ""); // still running
  EXPECT_EQ(Recorded(10000), Browser(3000) + "  " + ADDRESS);
}

TEST_F(WebPageTest, ABrowserThatCannotBeStartedShowsTheErrorBox) {
  ASSERT_LT(Browser().size(), 249u);
  struct Case {
    const char* name;
    std::string command; // empty: none registered
  };
  const Case cases[] = {
      {"none registered", ""},
      {"missing program", "\"C:\\no\\such\\browser.exe\""},
      // 250 bytes: readable, but the address no longer fits behind it.
      {"too long with the address", Browser() + " " + std::string(249 - Browser().size(), 'p')},
      {"too long to read", Browser() + " " + std::string(300, 'p')},
  };
  for (const Case& c : cases) {
    if (c.command.empty())
      Unregister();
    else
      Register(c.command);
    std::string shown;
    std::thread dismisser([&] { shown = DismissBox("Error Opening Web Browser"); });
    EXPECT_FALSE(OpenWithBrowser(ADDRESS, true)) << c.name;
    dismisser.join();
    EXPECT_EQ(shown,
              std::string("The web browser could not be started, please visit the ") + ADDRESS)
        << c.name;
    EXPECT_EQ(Recorded(700), "") << c.name;
  }
}

} // namespace
