// The password calls over scripted kernel calls: the platform test, the library and entry names,
// the arguments, the results and the freeing of the library on every path.
#include "shell/password_win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/password.h"

namespace {

// The scripted system: which platform it is, which library loads and which entry exists.
struct ScriptedSystem {
  DWORD platform = VER_PLATFORM_WIN32_WINDOWS;
  std::string loadable;
  std::string entry;
  BOOL verifyAnswer = 0;
  std::vector<std::string> calls;
  HWND verifiedWindow = nullptr;
  std::string provider;
  HWND changedWindow = nullptr;
  DWORD reserved1 = 99, reserved2 = 99;
};
ScriptedSystem* fake = nullptr;
HMODULE const FAKE_LIBRARY = reinterpret_cast<HMODULE>(0x5000);

BOOL WINAPI FakeGetVersionEx(OSVERSIONINFOA* info) {
  fake->calls.push_back("version size " + std::to_string(info->dwOSVersionInfoSize));
  info->dwPlatformId = fake->platform;
  return TRUE;
}
HMODULE WINAPI FakeLoadLibrary(const char* name) {
  fake->calls.push_back(std::string("load ") + name);
  return fake->loadable == name ? FAKE_LIBRARY : nullptr;
}
BOOL WINAPI FakeVerify(HWND window) {
  fake->calls.push_back("verify");
  fake->verifiedWindow = window;
  return fake->verifyAnswer;
}
DWORD WINAPI FakeChange(const char* provider, HWND window, DWORD reserved1, DWORD reserved2) {
  fake->calls.push_back("change");
  fake->provider = provider;
  fake->changedWindow = window;
  fake->reserved1 = reserved1;
  fake->reserved2 = reserved2;
  return 0;
}
FARPROC WINAPI FakeGetProcAddress(HMODULE library, const char* name) {
  fake->calls.push_back(std::string("entry ") + name);
  if (library != FAKE_LIBRARY || fake->entry != name)
    return nullptr;
  void (*routine)() = fake->entry == "VerifyScreenSavePwd"
                          ? reinterpret_cast<void (*)()>(FakeVerify)
                          : reinterpret_cast<void (*)()>(FakeChange);
  return reinterpret_cast<FARPROC>(routine);
}
BOOL WINAPI FakeFreeLibrary(HMODULE library) {
  fake->calls.push_back(library == FAKE_LIBRARY ? "free" : "free unknown");
  return TRUE;
}

const PasswordCalls SCRIPTED{FakeGetVersionEx, FakeLoadLibrary, FakeGetProcAddress,
                             FakeFreeLibrary};
HWND const WINDOW = reinterpret_cast<HWND>(0x1234);
using Calls = std::vector<std::string>;

class PasswordTest : public ::testing::Test {
protected:
  void SetUp() override { fake = &scripted; }
  void TearDown() override { fake = nullptr; }
  ScriptedSystem scripted;
};

TEST_F(PasswordTest, TheNtFamilyAsksNothing) {
  scripted.platform = VER_PLATFORM_WIN32_NT;
  EXPECT_EQ(VerifyPasswordWith(SCRIPTED, WINDOW), 1);
  EXPECT_EQ(scripted.calls, Calls{"version size 148"});
}

TEST_F(PasswordTest, VerificationByTheSystemLibrary) {
  struct Case {
    const char* loadable;
    const char* entry;
    BOOL answer;
    int32_t expected;
    Calls calls;
  };
  const Case cases[] = {
      {"", "", 0, 1, {"version size 148", "load password.cpl"}},
      {"password.cpl",
       "",
       0,
       1,
       {"version size 148", "load password.cpl", "entry VerifyScreenSavePwd", "free"}},
      {"password.cpl",
       "VerifyScreenSavePwd",
       0,
       0,
       {"version size 148", "load password.cpl", "entry VerifyScreenSavePwd", "verify", "free"}},
      {"password.cpl",
       "VerifyScreenSavePwd",
       7,
       7,
       {"version size 148", "load password.cpl", "entry VerifyScreenSavePwd", "verify", "free"}},
  };
  for (const Case& c : cases) {
    scripted = ScriptedSystem{};
    scripted.loadable = c.loadable;
    scripted.entry = c.entry;
    scripted.verifyAnswer = c.answer;
    EXPECT_EQ(VerifyPasswordWith(SCRIPTED, WINDOW), c.expected) << c.loadable << c.entry;
    EXPECT_EQ(scripted.calls, c.calls) << c.loadable << c.entry;
    if (c.entry[0]) {
      EXPECT_EQ(scripted.verifiedWindow, WINDOW);
    }
  }
}

TEST_F(PasswordTest, ChangeCallsTheProviderRoutineWithTheWindow) {
  scripted.loadable = "mpr.dll";
  scripted.entry = "PwdChangePasswordA";
  ChangePasswordWith(SCRIPTED, nullptr);
  EXPECT_EQ(scripted.calls, (Calls{"load mpr.dll", "entry PwdChangePasswordA", "change", "free"}));
  EXPECT_EQ(scripted.provider, "SCRSAVE");
  EXPECT_EQ(scripted.changedWindow, nullptr);
  EXPECT_EQ(scripted.reserved1, 0u);
  EXPECT_EQ(scripted.reserved2, 0u);
}

TEST_F(PasswordTest, ChangeWithoutTheLibraryOrItsRoutineDoesNothing) {
  ChangePasswordWith(SCRIPTED, WINDOW);
  EXPECT_EQ(scripted.calls, Calls{"load mpr.dll"});
  scripted = ScriptedSystem{};
  scripted.loadable = "mpr.dll";
  ChangePasswordWith(SCRIPTED, WINDOW);
  EXPECT_EQ(scripted.calls, (Calls{"load mpr.dll", "entry PwdChangePasswordA", "free"}));
}

TEST(Password, TheSystemHereAllowsEveryClose) {
  EXPECT_EQ(VerifyPassword(nullptr), 1);
}

} // namespace
