// The update check end to end under Wine, with short delays and a loopback document address:
// what it stores, when it retries, and what it does to the system's automatic dial-up.
#include <windows.h>
#include <wininet.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>

#include "common/encoded_text.h"
#include "common/random.h"
#include "common/setting_indices.h"
#include "common/settings_store.h"
#include "literals.h"
#include "update/event_window_win.h"
#include "update/http_server_win.h"
#include "update/updater.h"

namespace {

constexpr char INTERNET_SETTINGS[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
constexpr char AUTODIAL[] = "EnableAutodial";
constexpr DWORD WAIT_MS = 10000;
constexpr uint32_t FIRST_DELAY_MS = 50;
constexpr uint32_t RETRY_DELAY_MS = 100;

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

// WinINet through and through, except that once the server has reset the connection every read
// fails, as it does on Windows. Wine's sockets now and then deliver a reset as an orderly end
// (another process's poll of the socket can take the reset's error first), and the read then
// ends the body instead of failing.
class ResetFailsReads final : public DownloadSystem {
public:
  InternetHandle OpenUrl(InternetHandle internet, const char* address, uint32_t flags) override {
    return real_.OpenUrl(internet, address, flags);
  }
  uint32_t LastError() override {
    return reset ? ERROR_INTERNET_CONNECTION_RESET : real_.LastError();
  }
  bool QueryContentLength(InternetHandle request, uint32_t* length) override {
    return real_.QueryContentLength(request, length);
  }
  bool ReadData(InternetHandle request, char* buffer, uint32_t size, uint32_t* read) override {
    const bool ok = real_.ReadData(request, buffer, size, read);
    return ok && !reset;
  }
  void CloseInternetHandle(InternetHandle handle) override { real_.CloseInternetHandle(handle); }
  void PostEvent(NativeWindow window, uint32_t message, DownloadEvent code,
                 DownloadSlot* slot) override {
    real_.PostEvent(window, message, code, slot);
  }
  bool StartWorker(DownloadSlot* slot) override { return real_.StartWorker(slot); }
  void SleepMs(uint32_t milliseconds) override { real_.SleepMs(milliseconds); }
  uint32_t Now() override { return real_.Now(); }

  std::atomic<bool> reset{false};

private:
  DownloadSystem& real_ = SystemDownloads();
};

std::string Document(const std::string& signature, const std::string& section) {
  return signature + "\r\n" + section + "\r\nLatestVersion=   2.5  \r\n";
}

// The current user's registry of this process moved to a fresh key of its own while it lives.
// Every process of the prefix that makes a saver restores at its end the "EnableAutodial" it read
// at its start; with the real one, such a process ending during a check puts back the value the
// check had turned off. Here no other process sees the values these cases write, nor they its.
class PrivateCurrentUser {
public:
  PrivateCurrentUser()
      : path_("Software\\Meniscus Tests\\Private user " + std::to_string(GetCurrentProcessId())) {
    if (RegCreateKeyExA(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &key_, nullptr) != ERROR_SUCCESS) {
      ADD_FAILURE() << "could not make " << path_;
      return;
    }
    EXPECT_EQ(RegOverridePredefKey(HKEY_CURRENT_USER, key_), ERROR_SUCCESS);
  }
  ~PrivateCurrentUser() {
    if (!key_)
      return;
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegCloseKey(key_);
    RegDeleteTreeA(HKEY_CURRENT_USER, path_.c_str());
  }
  PrivateCurrentUser(const PrivateCurrentUser&) = delete;
  PrivateCurrentUser& operator=(const PrivateCurrentUser&) = delete;

private:
  std::string path_;
  HKEY key_ = nullptr;
};

class UpdaterWinTest : public testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(server.Start()); }
  void TearDown() override { updater.reset(); }

  PrivateCurrentUser privateUser; // first made, last gone

  void MakeUpdater(const std::string& address, uint32_t delaySpreadMs = 1,
                   DownloadSystem& system = SystemDownloads()) {
    UpdaterConfig config;
    config.firstDelayMs = FIRST_DELAY_MS;
    config.retryDelayMs = RETRY_DELAY_MS;
    config.delaySpreadMs = delaySpreadMs;
    config.infoUrl = address;
    updater = std::make_unique<Updater>(config, system);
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
  TestHttpServer server;
  EventWindow window;
  ResetFailsReads resetFailsReads; // outlives the updater that reads through it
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
  ASSERT_TRUE(ReadValue(settingsKey.c_str(),
                        ValueName(SETTINGS_GROUP, LATEST_VERSION_INDEX).c_str(), &type, &bytes));
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(bytes, std::string("2.5") + std::string(29, '\0'));
  ASSERT_TRUE(ReadValue(settingsKey.c_str(),
                        ValueName(SETTINGS_GROUP, UPDATE_CHECKED_INDEX).c_str(), &type, &bytes));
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
    EXPECT_FALSE(
        HasValue(settingsKey.c_str(), ValueName(SETTINGS_GROUP, LATEST_VERSION_INDEX).c_str()))
        << path;
    EXPECT_FALSE(
        HasValue(settingsKey.c_str(), ValueName(SETTINGS_GROUP, UPDATE_CHECKED_INDEX).c_str()))
        << path;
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
  EXPECT_FALSE(
      HasValue(settingsKey.c_str(), ValueName(SETTINGS_GROUP, UPDATE_CHECKED_INDEX).c_str()));
}

TEST_F(UpdaterWinTest, EachDelayAddsTheRandomValueModuloTheSpread) {
  // The seed's first value is 15700: its remainder adds 700 ms; without the reduction the timer
  // would come more than 15 s late.
  constexpr uint32_t SEED = 4796;
  constexpr uint32_t SPREAD_MS = 1000;
  constexpr DWORD EARLY_MS = 20; // timers and tick counts may round by a little
  SeedSaverRandom(SEED);
  const uint32_t r = static_cast<uint32_t>(SaverRandom());
  ASSERT_GT(r, 15 * SPREAD_MS);
  const struct {
    const char* name;
    bool retry;
    uint32_t base;
  } cases[] = {{"first delay", false, FIRST_DELAY_MS}, {"retry delay", true, RETRY_DELAY_MS}};
  for (const auto& c : cases) {
    window.events.clear();
    window.timers.clear();
    MakeUpdater(RefusedUrl("/update.txt"), SPREAD_MS);
    SeedSaverRandom(SEED);
    DWORD start = GetTickCount();
    if (c.retry) {
      CheckNow();
      ASSERT_TRUE(window.PumpUntil([&] { return window.Count(DL_OPEN_FAILED) == 1; }, WAIT_MS));
      start = window.events.back().tick; // the retry is armed while this event is handled
    } else {
      updater->ArmUpdateCheck(window.Get());
      ASSERT_EQ(updater->timerWindow, window.Get()) << "the system reports no connection";
    }
    const DWORD delay = c.base + r % SPREAD_MS;
    ASSERT_TRUE(
        window.PumpUntil([&] { return window.Timers(UPDATE_TIMER_ID) == 1; }, delay + WAIT_MS))
        << c.name;
    EXPECT_GE(window.timers.front().tick - start + EARLY_MS, delay) << c.name;
    // The check the timer started ends here, so that its event cannot reach the next case.
    EXPECT_TRUE(window.PumpUntil([&] { return window.HasFinalEvent(); }, WAIT_MS)) << c.name;
  }
}

TEST_F(UpdaterWinTest, AReadFailureOrNoMemoryEndsTheCheckAndRestoresDialUpAtOnce) {
  HttpResponse reset;
  reset.reset = true;
  server.Serve("/reset", reset);
  server.Serve("/huge", {"", true, 0xFFFFFFFF, false}); // a length no buffer can hold
  const struct {
    const char* path;
    DownloadEvent failure;
  } cases[] = {{"/reset", DL_READ_FAILED}, {"/huge", DL_OUT_OF_MEMORY}};
  for (const auto& c : cases) {
    WriteAutodial(1);
    window.events.clear();
    window.timers.clear();
    resetFailsReads.reset = false;
    MakeUpdater(server.Url(c.path), 1, resetFailsReads);
    CheckNow();
    EXPECT_EQ(ReadAutodial(), 0) << c.path;
    if (c.failure == DL_READ_FAILED) {
      ASSERT_TRUE(window.PumpUntil([&] { return window.Count(DL_STARTED) == 1; }, WAIT_MS));
      resetFailsReads.reset = true;
      server.ResetConnections();
    }
    ASSERT_TRUE(window.PumpUntil([&] { return window.HasFinalEvent(); }, WAIT_MS)) << c.path;
    EXPECT_EQ(window.events.back().code, c.failure) << c.path;
    EXPECT_EQ(ReadAutodial(), 1) << c.path; // restored by the failure, not by the teardown
    EXPECT_EQ(updater->Downloads().Slot(0), nullptr) << c.path;
    EXPECT_EQ(updater->Downloads().Internet(), nullptr) << c.path;
    window.PumpFor(5 * RETRY_DELAY_MS); // no retry comes
    EXPECT_EQ(window.Timers(UPDATE_TIMER_ID), 0) << c.path;
    EXPECT_EQ(server.Requests(c.path), 1) << c.path;
    EXPECT_EQ(updater->retriesLeft, UPDATE_ATTEMPTS) << c.path;
  }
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
