// The update check end to end under Wine, with short delays and a loopback document address:
// what it stores, when it retries, and what it does to the system's automatic dial-up.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "common/encoded_text.h"
#include "literals.h"
#include "update/event_window_win.h"
#include "update/http_server_win.h"
#include "update/updater.h"

namespace {

constexpr char INTERNET_SETTINGS[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
constexpr char AUTODIAL[] = "EnableAutodial";
constexpr DWORD WAIT_MS = 10000;

std::string SettingsKeyPath() {
  EncodedText key(literal::SettingsKey);
  return key.Text();
}

// A value's type and bytes, or false when it is missing.
bool ReadValue(const char* path, const char* name, DWORD* type, std::string* bytes) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
    return false;
  char buffer[256];
  DWORD size = sizeof buffer;
  const bool ok = RegQueryValueExA(key, name, nullptr, type, reinterpret_cast<BYTE*>(buffer),
                                   &size) == ERROR_SUCCESS;
  RegCloseKey(key);
  if (ok)
    bytes->assign(buffer, size);
  return ok;
}

bool HasValue(const char* path, const char* name) {
  DWORD type;
  std::string bytes;
  return ReadValue(path, name, &type, &bytes);
}

void DeleteValue(const char* path, const char* name) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
    return;
  RegDeleteValueA(key, name);
  RegCloseKey(key);
}

void WriteAutodial(DWORD value) {
  HKEY key;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, INTERNET_SETTINGS, 0, nullptr, 0, KEY_SET_VALUE,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExA(key, AUTODIAL, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
}

// The autodial value, or -1 when it is missing.
int ReadAutodial() {
  DWORD type;
  std::string bytes;
  if (!ReadValue(INTERNET_SETTINGS, AUTODIAL, &type, &bytes) || bytes.size() != 4)
    return -1;
  DWORD value;
  std::memcpy(&value, bytes.data(), 4);
  return static_cast<int>(value);
}

std::string Document(const std::string& signature, const std::string& section) {
  return signature + "\r\n" + section + "\r\nLatestVersion=   2.5  \r\n";
}

class UpdaterWinTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(server.Start());
    DeleteValue(settingsKey.c_str(), "000_075");
    DeleteValue(settingsKey.c_str(), "000_078");
    savedAutodial = ReadAutodial();
  }

  void TearDown() override {
    updater.reset();
    DeleteValue(settingsKey.c_str(), "000_075");
    DeleteValue(settingsKey.c_str(), "000_078");
    if (savedAutodial >= 0)
      WriteAutodial(static_cast<DWORD>(savedAutodial));
    else
      DeleteValue(INTERNET_SETTINGS, AUTODIAL);
  }

  void MakeUpdater(const std::string& address) {
    UpdaterConfig config;
    config.firstDelayMs = 50;
    config.retryDelayMs = 100;
    config.delaySpreadMs = 1;
    config.infoUrl = address;
    updater = std::make_unique<Updater>(config);
    window.updater = updater.get();
  }

  // Starts a check at once, as the armed timer would.
  void CheckNow() { updater->HandleMessage(window.Get(), WM_TIMER, UPDATE_TIMER_ID, 0); }

  // Waits until the completed download has been handled (its slot is closed).
  bool WaitForCompletion() {
    return window.PumpUntil(
        [&] { return window.Count(DL_COMPLETE) == 1 && !updater->Downloads().Slot(0); }, WAIT_MS);
  }

  const std::string settingsKey = SettingsKeyPath();
  int savedAutodial = -1;
  TestHttpServer server;
  EventWindow window;
  std::unique_ptr<Updater> updater;
};

TEST_F(UpdaterWinTest, AGoodDocumentStoresTheVersionOnceForGood) {
  server.Serve("/update.txt", {Document("MENISCUS-UPDATE1", "[Meniscus]"), true, -1, false});
  MakeUpdater(server.Url("/update.txt"));
  updater->ArmUpdateCheck(window.Get());
  ASSERT_EQ(updater->timerWindow, window.Get()) << "the system reports no connection";
  ASSERT_TRUE(WaitForCompletion());
  EXPECT_EQ(window.Timers(UPDATE_TIMER_ID), 1);

  DWORD type = 0;
  std::string bytes;
  ASSERT_TRUE(ReadValue(settingsKey.c_str(), "000_075", &type, &bytes));
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(bytes, std::string("2.5") + std::string(29, '\0'));
  ASSERT_TRUE(ReadValue(settingsKey.c_str(), "000_078", &type, &bytes));
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(bytes, std::string("\1\0\0\0", 4));

  // A later run never arms the timer again.
  window.updater = nullptr;
  updater = nullptr;
  MakeUpdater(server.Url("/update.txt"));
  updater->ArmUpdateCheck(window.Get());
  window.PumpFor(300);
  EXPECT_EQ(updater->timerWindow, nullptr);
  EXPECT_EQ(window.Timers(UPDATE_TIMER_ID), 1);
  EXPECT_EQ(server.Requests("/update.txt"), 1);
}

TEST_F(UpdaterWinTest, ADocumentThatIsNotOursStoresNothing) {
  server.Serve("/signature", {Document("MENISCUS-UPDATE2", "[Meniscus]"), true, -1, false});
  server.Serve("/section", {Document("MENISCUS-UPDATE1", "[Other]"), true, -1, false});
  for (const char* path : {"/signature", "/section"}) {
    window.events.clear();
    MakeUpdater(server.Url(path));
    CheckNow();
    ASSERT_TRUE(WaitForCompletion()) << path;
    EXPECT_FALSE(HasValue(settingsKey.c_str(), "000_075")) << path;
    EXPECT_FALSE(HasValue(settingsKey.c_str(), "000_078")) << path;
  }
}

TEST_F(UpdaterWinTest, RefusedConnectionsGiveThreeAttemptsAndNoFourth) {
  MakeUpdater(RefusedUrl("/update.txt"));
  CheckNow();
  EXPECT_TRUE(window.PumpUntil([&] { return window.Count(DL_OPEN_FAILED) == 3; }, WAIT_MS));
  window.PumpFor(500); // several retry delays: nothing more happens
  EXPECT_EQ(window.Count(DL_OPEN_FAILED), 3);
  EXPECT_EQ(window.Timers(UPDATE_TIMER_ID),
            2); // the two retries; the first check was started by hand
  EXPECT_EQ(updater->retriesLeft, 0);
  EXPECT_EQ(updater->Downloads().Internet(), nullptr);
  EXPECT_FALSE(HasValue(settingsKey.c_str(), "000_078"));
}

TEST_F(UpdaterWinTest, DialUpIsOffDuringACheckAndRestoredAfterwards) {
  WriteAutodial(1);
  server.Serve("/slow", {"", true, -1, true});
  MakeUpdater(server.Url("/slow"));
  EXPECT_TRUE(updater->autodialSaved);
  EXPECT_EQ(ReadAutodial(), 1); // construction only reads it
  CheckNow();
  ASSERT_TRUE(window.PumpUntil([&] { return window.Count(DL_STARTED) == 1; }, WAIT_MS));
  EXPECT_EQ(ReadAutodial(), 0);
  window.updater = nullptr;
  updater.reset(); // teardown cancels the transfer and restores the value
  EXPECT_EQ(ReadAutodial(), 1);

  // After a failure it comes back at once.
  MakeUpdater(RefusedUrl("/update.txt"));
  CheckNow();
  ASSERT_TRUE(window.PumpUntil([&] { return window.Count(DL_OPEN_FAILED) >= 1; }, WAIT_MS));
  EXPECT_EQ(ReadAutodial(), 1);
}

TEST_F(UpdaterWinTest, AMissingDialUpValueIsNeverCreated) {
  DeleteValue(INTERNET_SETTINGS, AUTODIAL);
  server.Serve("/update.txt", {Document("MENISCUS-UPDATE1", "[Meniscus]"), true, -1, false});
  MakeUpdater(server.Url("/update.txt"));
  EXPECT_FALSE(updater->autodialSaved);
  CheckNow();
  ASSERT_TRUE(WaitForCompletion());
  EXPECT_EQ(ReadAutodial(), -1);
  updater.reset();
  EXPECT_EQ(ReadAutodial(), -1);
}

TEST_F(UpdaterWinTest, OtherTimersAreKilledAndIgnored) {
  MakeUpdater(server.Url("/update.txt"));
  constexpr UINT_PTR OTHER_TIMER = 7;
  SetTimer(window.Get(), OTHER_TIMER, 10, nullptr);
  window.PumpFor(300);
  EXPECT_EQ(window.Timers(OTHER_TIMER), 1); // one-shot: killed by the first message
  EXPECT_EQ(updater->Downloads().Internet(), nullptr);
  EXPECT_EQ(server.Requests("/update.txt"), 0);
}

} // namespace
