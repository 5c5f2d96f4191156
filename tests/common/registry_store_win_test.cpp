// The settings on the real registry under Wine. Each test redirects HKEY_CURRENT_USER to a key of
// its own, so tests running side by side in one prefix never see each other's values.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/encoded_text.h"
#include "common/setting_indices.h"
#include "common/settings_store.h"
#include "default_layout.h"
#include "liquid/effect_settings.h"
#include "liquid/liquid_saver.h"
#include "literals.h"

namespace {

constexpr DWORD MAX_VALUE_SIZE = 1024;

struct RegistryValue {
  bool found = false;
  DWORD type = 0;
  Bytes bytes;
};

class RegistryTest : public testing::Test {
protected:
  void SetUp() override {
    static int testNumber = 0;
    std::snprintf(redirectPath, sizeof redirectPath, "Software\\MeniscusTests\\%lu-%d",
                  GetCurrentProcessId(), ++testNumber);
    HKEY redirect = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, redirectPath, 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &redirect, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegOverridePredefKey(HKEY_CURRENT_USER, redirect), ERROR_SUCCESS);
    RegCloseKey(redirect);
  }

  void TearDown() override {
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegDeleteTreeA(HKEY_CURRENT_USER, redirectPath);
  }

  HKEY OpenSettingsKey(REGSAM access) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.Text(), 0, access, &key) != ERROR_SUCCESS) {
      return nullptr;
    }
    return key;
  }

  RegistryValue Query(int32_t index) {
    RegistryValue value;
    HKEY key = OpenSettingsKey(KEY_READ);
    if (!key)
      return value;
    BYTE data[MAX_VALUE_SIZE];
    DWORD size = sizeof data;
    const std::string name = ValueName(0, index);
    value.found =
        RegQueryValueExA(key, name.c_str(), nullptr, &value.type, data, &size) == ERROR_SUCCESS;
    if (value.found)
      value.bytes.assign(data, data + size);
    RegCloseKey(key);
    return value;
  }

  std::vector<std::string> ValueNames() {
    std::vector<std::string> names;
    HKEY key = OpenSettingsKey(KEY_READ);
    if (!key)
      return names;
    char name[VALUE_NAME_SIZE];
    DWORD length = sizeof name;
    for (DWORD i = 0;
         RegEnumValueA(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
         ++i, length = sizeof name) {
      names.push_back(name);
    }
    RegCloseKey(key);
    return names;
  }

  void Put(int32_t index, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path.Text(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::string name = ValueName(0, index);
    EXPECT_EQ(RegSetValueExA(key, name.c_str(), 0, type, static_cast<const BYTE*>(data), size),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }

  char redirectPath[MAX_PATH] = {};
  EncodedText path{literal::SettingsKey};
  LiquidSaver app;
};

TEST(RegistryStore, TheCurrentUserRootIsTheSystemsKey) {
  EXPECT_EQ(CURRENT_USER_ROOT, static_cast<NativeKey>(HKEY_CURRENT_USER));
}

TEST_F(RegistryTest, SavingTheDefaultsWritesTheLayoutAsTheSystemReadsIt) {
  ASSERT_TRUE(app.SaveSettings(nullptr));
  std::vector<std::string> expectedNames;
  for (const StoredRow& row : DefaultLayout()) {
    expectedNames.push_back(ValueName(0, row.index));
    const RegistryValue value = Query(row.index);
    ASSERT_TRUE(value.found) << row.index;
    EXPECT_EQ(value.type, static_cast<DWORD>(row.kind)) << row.index;
    EXPECT_EQ(value.bytes, row.bytes) << row.index;
  }
  EXPECT_EQ(ValueNames(), expectedNames);

  // And it reads back: a fresh object loads what was saved.
  app.state.settings.complexity = 300.0f;
  ASSERT_TRUE(app.LoadSettings(nullptr));
  EXPECT_EQ(app.state.settings.complexity, 100.0f);
  EXPECT_STREQ(app.resolutionText, "Current display mode");
}

TEST_F(RegistryTest, LoadingWithoutAKeyFailsAndCreatesNothing) {
  EXPECT_FALSE(app.LoadSettings(nullptr));
  int32_t runCount = 0;
  EXPECT_FALSE(AccessValue(false, CURRENT_USER_ROOT, path.Text(), SETTINGS_GROUP, RUN_COUNT_INDEX,
                           &runCount, nullptr, nullptr, 0));
  EXPECT_EQ(runCount, 0);
  EXPECT_EQ(OpenSettingsKey(KEY_READ), nullptr);
}

TEST_F(RegistryTest, SingleValuesKeepTheirTypesAndBytes) {
  int32_t dialogOpenCount = 4;
  int32_t updateChecked = 1;
  int32_t runCount = 12;
  float totalRunSeconds = 90.5f;
  char latestVersion[32] = "2.5";
  const NativeKey root = CURRENT_USER_ROOT;
  EXPECT_TRUE(AccessValue(true, root, path.Text(), SETTINGS_GROUP, DIALOG_OPEN_COUNT_INDEX,
                          &dialogOpenCount, nullptr, nullptr, 0));
  EXPECT_TRUE(AccessValue(true, root, path.Text(), SETTINGS_GROUP, UPDATE_CHECKED_INDEX,
                          &updateChecked, nullptr, nullptr, 0));
  EXPECT_TRUE(AccessValue(true, root, path.Text(), SETTINGS_GROUP, RUN_COUNT_INDEX, &runCount,
                          nullptr, nullptr, 0));
  EXPECT_TRUE(AccessValue(true, root, path.Text(), SETTINGS_GROUP, TOTAL_RUN_SECONDS_INDEX, nullptr,
                          &totalRunSeconds, nullptr, 0));
  EXPECT_TRUE(AccessValue(true, root, path.Text(), SETTINGS_GROUP, LATEST_VERSION_INDEX, nullptr,
                          nullptr, latestVersion, sizeof latestVersion));

  const struct {
    int32_t index;
    DWORD type;
    Bytes bytes;
  } expected[] = {
      {77, REG_DWORD, IntegerBytes(4)},
      {78, REG_DWORD, IntegerBytes(1)},
      {80, REG_DWORD, IntegerBytes(12)},
      {81, REG_BINARY, FloatBytes(90.5f)},
  };
  for (const auto& row : expected) {
    const RegistryValue value = Query(row.index);
    ASSERT_TRUE(value.found) << row.index;
    EXPECT_EQ(value.type, row.type) << row.index;
    EXPECT_EQ(value.bytes, row.bytes) << row.index;
  }
  const RegistryValue version = Query(75);
  EXPECT_EQ(version.type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(version.bytes.size(), 32u);
  EXPECT_STREQ(reinterpret_cast<const char*>(version.bytes.data()), "2.5");

  int32_t runCountBack = 0;
  float secondsBack = 0;
  char versionBack[32] = {};
  EXPECT_TRUE(AccessValue(false, root, path.Text(), SETTINGS_GROUP, RUN_COUNT_INDEX, &runCountBack,
                          nullptr, nullptr, 0));
  AccessValue(false, root, path.Text(), SETTINGS_GROUP, TOTAL_RUN_SECONDS_INDEX, nullptr,
              &secondsBack, nullptr, 0);
  EXPECT_TRUE(AccessValue(false, root, path.Text(), SETTINGS_GROUP, LATEST_VERSION_INDEX, nullptr,
                          nullptr, versionBack, sizeof versionBack));
  EXPECT_EQ(runCountBack, 12);
  EXPECT_EQ(secondsBack, 90.5f);
  EXPECT_STREQ(versionBack, "2.5");
}

TEST_F(RegistryTest, BadStoredDataNeitherCorruptsNorCrashes) {
  // Texts without a terminator that fill their buffers exactly: a REG_SZ (which Wine reports one
  // byte longer) and the raw bytes of a REG_BINARY (returned as they are). Neither is loaded.
  const std::string fullPath(CUSTOM_IMAGE_PATH_SIZE, 'x');
  Put(125, REG_SZ, fullPath.data(), static_cast<DWORD>(fullPath.size()));
  const std::string fullResolution(RESOLUTION_TEXT_SIZE, 'r');
  Put(6, REG_BINARY, fullResolution.data(), static_cast<DWORD>(fullResolution.size()));
  // A shorter text without a terminator is complete.
  Put(76, REG_SZ, "2.7", 3);
  // Too long, of another type, and too short.
  const std::string longVersion(40, 'v');
  Put(75, REG_SZ, longVersion.c_str(), static_cast<DWORD>(longVersion.size() + 1));
  const uint32_t drips = 6;
  Put(101, REG_BINARY, &drips, sizeof drips);
  const uint16_t shortTexture = 2;
  Put(107, REG_BINARY, &shortTexture, sizeof shortTexture);

  std::strcpy(app.state.settings.customImagePath, "C:\\keep.bmp");
  ASSERT_TRUE(app.LoadSettings(nullptr));
  EXPECT_STREQ(app.state.settings.customImagePath, "C:\\keep.bmp");
  EXPECT_STREQ(app.resolutionText, "Current display mode");
  EXPECT_STREQ(app.promptedVersion, "2.7");
  EXPECT_STREQ(app.latestVersion, "");
  EXPECT_EQ(app.state.settings.maxDrips, 6);
  EXPECT_EQ(app.state.settings.textureMode, 2);
}

} // namespace
