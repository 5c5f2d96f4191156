// The whole set of settings on the in-memory store: the layout SaveSettings writes, what
// LoadSettings makes of stored data, the effect's defaults and its derived settings.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "common/encoded_text.h"
#include "common/memory_store.h"
#include "common/setting_indices.h"
#include "common/settings_store.h"
#include "default_layout.h"
#include "liquid/liquid_saver.h"
#include "liquid/liquid_settings.h"
#include "literals.h"

namespace {

class SettingsTest : public testing::Test {
protected:
  void TearDown() override { EXPECT_EQ(store.OpenKeyCount(), 0u) << "a key was left open"; }

  void Put(int32_t index, ValueKind kind, const Bytes& bytes) {
    const NativeKey key = store.CreateKey(CURRENT_USER_ROOT, path.Text());
    store.SetValue(key, ValueName(SETTINGS_GROUP, index).c_str(), kind, bytes.data(),
                   static_cast<uint32_t>(bytes.size()));
    store.CloseKey(key);
  }

  const MemoryStore::StoredValue* Stored(int32_t index) {
    return store.Find(CURRENT_USER_ROOT, path.Text(), ValueName(SETTINGS_GROUP, index).c_str());
  }

  MemoryStore store;
  ScopedStoreOverride useStore{store};
  EncodedText path{literal::SettingsKey};
  LiquidSaver app;
};

TEST_F(SettingsTest, SavingTheDefaultsWritesTheLayoutValueByValue) {
  ASSERT_TRUE(app.SaveSettings(nullptr));

  std::vector<std::string> expectedNames;
  for (const StoredRow& row : DefaultLayout()) {
    expectedNames.push_back(ValueName(0, row.index));
    const MemoryStore::StoredValue* stored = Stored(row.index);
    ASSERT_NE(stored, nullptr) << row.index;
    EXPECT_EQ(stored->kind, row.kind) << row.index;
    EXPECT_EQ(stored->bytes, row.bytes) << row.index;
  }
  EXPECT_EQ(store.ValueNames(CURRENT_USER_ROOT, path.Text()), expectedNames);
}

TEST_F(SettingsTest, EverySettingComesBackFromASave) {
  app.showFrameRate = 1;
  app.limitFrameRate = 0;
  app.stopWhenMonitorOff = 0;
  app.disableAutoUpdate = 1;
  app.spareSetting5 = 2.5f;
  std::strcpy(app.resolutionText, "800x600, 32 bit, 60 Hz");
  std::strcpy(app.latestVersion, "2.5");
  std::strcpy(app.promptedVersion, "2.4");
  app.multiMonitorMode = MultiMonitorPrimaryOnly;
  EffectSettings& s = app.state.settings;
  s.movementEnabled = 0;
  s.maxDrips = 9;
  s.textureMode = TextureSky;
  s.minColor = 0x102030;
  s.speedScaling = 1.25f;
  s.rotateYAmplitude = 3.5f;
  s.zoomTime = 0.25f;
  s.waveHeight = 12.0f;
  s.complexity = 200.0f;
  std::strcpy(s.customImagePath, "C:\\Pictures\\pond.bmp");
  s.smoothReflections = 1;
  ASSERT_TRUE(app.SaveSettings(nullptr));

  LiquidSaver fresh;
  EffectSettings& loaded = fresh.state.settings;
  std::strcpy(loaded.customImagePath, "other");
  ASSERT_TRUE(fresh.LoadSettings(nullptr));
  EXPECT_EQ(fresh.showFrameRate, 1);
  EXPECT_EQ(fresh.limitFrameRate, 0);
  EXPECT_EQ(fresh.stopWhenMonitorOff, 0);
  EXPECT_EQ(fresh.disableAutoUpdate, 1);
  EXPECT_EQ(fresh.multiMonitorMode, MultiMonitorPrimaryOnly);
  EXPECT_EQ(fresh.spareSetting5, 2.5f);
  EXPECT_STREQ(fresh.resolutionText, "800x600, 32 bit, 60 Hz");
  EXPECT_STREQ(fresh.latestVersion, "2.5");
  EXPECT_STREQ(fresh.promptedVersion, "2.4");
  EXPECT_EQ(loaded.movementEnabled, 0);
  EXPECT_EQ(loaded.maxDrips, 9);
  EXPECT_EQ(loaded.textureMode, TextureSky);
  EXPECT_EQ(loaded.minColor, 0x102030);
  EXPECT_EQ(loaded.speedScaling, 1.25f);
  EXPECT_EQ(loaded.rotateYAmplitude, 3.5f);
  EXPECT_EQ(loaded.zoomTime, 0.25f);
  EXPECT_EQ(loaded.waveHeight, 12.0f);
  EXPECT_EQ(loaded.waveHeightMax, 24.0f);
  EXPECT_EQ(loaded.complexity, 200.0f);
  EXPECT_EQ(loaded.gridColumns, 200);
  EXPECT_EQ(loaded.gridRows, 150);
  EXPECT_STREQ(loaded.customImagePath, "C:\\Pictures\\pond.bmp");
  EXPECT_EQ(loaded.smoothReflections, 1);
}

TEST_F(SettingsTest, AnEmptiedTextIsNotWrittenAndComesBackAtTheNextLoad) {
  std::strcpy(app.state.settings.customImagePath, "C:\\pond.bmp");
  std::strcpy(app.latestVersion, "2.5");
  ASSERT_TRUE(app.SaveSettings(nullptr));
  app.state.settings.customImagePath[0] = '\0';
  app.latestVersion[0] = '\0';
  ASSERT_TRUE(app.SaveSettings(nullptr));

  ASSERT_TRUE(app.LoadSettings(nullptr));
  EXPECT_STREQ(app.state.settings.customImagePath, "C:\\pond.bmp");
  EXPECT_STREQ(app.latestVersion, "2.5");
}

TEST_F(SettingsTest, TheGridFollowsComplexityNotItsStoredSize) {
  struct {
    float complexity;
    int32_t columns;
    int32_t rows;
  } const cases[] = {{100.7f, 100, 75}, {20.0f, 20, 15}, {640.0f, 640, 480}, {333.9f, 333, 249}};
  for (const auto& c : cases) {
    Put(COMPLEXITY_INDEX, ValueKind::Float, FloatBytes(c.complexity));
    Put(GRID_COLUMNS_INDEX, ValueKind::Integer, IntegerBytes(7));
    Put(GRID_ROWS_INDEX, ValueKind::Integer, IntegerBytes(9));
    ASSERT_TRUE(app.LoadSettings(nullptr));
    EXPECT_EQ(app.state.settings.gridColumns, c.columns) << c.complexity;
    EXPECT_EQ(app.state.settings.gridRows, c.rows) << c.complexity;
  }
}

TEST_F(SettingsTest, TheSecondSpeedScalingWins) {
  Put(SPEED_SCALING_INDEX, ValueKind::Float, FloatBytes(1.5f));
  ASSERT_TRUE(app.LoadSettings(nullptr));
  EXPECT_EQ(app.state.settings.speedScaling, 1.5f);

  Put(SPEED_SCALING_AGAIN_INDEX, ValueKind::Float, FloatBytes(2.5f));
  ASSERT_TRUE(app.LoadSettings(nullptr));
  EXPECT_EQ(app.state.settings.speedScaling, 2.5f);
}

TEST_F(SettingsTest, StoredDataOfAnotherTypeLoadsAsTheBoundKind) {
  Put(MAX_DRIPS_INDEX, ValueKind::Float, IntegerBytes(7));            // maxDrips as 4 raw bytes
  Put(WAVE_HEIGHT_INDEX, ValueKind::Integer, FloatBytes(2.0f));       // waveHeight as a dword
  Put(CUSTOM_IMAGE_PATH_INDEX, ValueKind::Integer, {'D', ':', 0, 0}); // customImagePath as a dword
  Put(SPARE_SETTING_0_INDEX, ValueKind::Text,
      {1, 0, 0, 0, 2, 0, 0, 0}); // spareSetting0 too long: ignored
  ASSERT_TRUE(app.LoadSettings(nullptr));
  EXPECT_EQ(app.state.settings.maxDrips, 7);
  EXPECT_EQ(app.state.settings.waveHeight, 2.0f);
  EXPECT_EQ(app.state.settings.waveHeightMax, 4.0f);
  EXPECT_STREQ(app.state.settings.customImagePath, "D:");
  EXPECT_EQ(app.spareSetting0, 1);
}

TEST_F(SettingsTest, WithoutAKeyTheEffectReturnsToItsDefaultsAndTheFrameworkKeepsItsValues) {
  app.state.settings.maxDrips = 12;
  app.state.settings.complexity = 300.0f;
  app.showFrameRate = 1;
  EXPECT_FALSE(app.LoadSettings(nullptr));
  EXPECT_EQ(app.state.settings.maxDrips, 3);
  EXPECT_EQ(app.state.settings.complexity, 100.0f);
  EXPECT_EQ(app.state.settings.gridColumns, 100);
  EXPECT_EQ(app.showFrameRate, 1);
  EXPECT_TRUE(store.ValueNames(CURRENT_USER_ROOT, path.Text()).empty())
      << "loading creates nothing";
}

TEST_F(SettingsTest, SavingFailsWhenTheKeyCannotBeCreated) {
  store.denyWrites = true;
  EXPECT_FALSE(app.SaveSettings(nullptr));
  EXPECT_TRUE(store.ValueNames(CURRENT_USER_ROOT, path.Text()).empty());
}

TEST_F(SettingsTest, ResetDefaultsKeepsTheCustomImageAndTheFrameworkSettings) {
  EffectSettings& s = app.state.settings;
  for (int32_t* value : {&s.movementEnabled, &s.maxDrips, &s.colorTweakEnabled, &s.spareEffect3,
                         &s.minColor, &s.maxColor, &s.spareEffect6, &s.textureMode, &s.gridColumns,
                         &s.gridRows, &s.vertexCount}) {
    *value = 0x5A5A;
  }
  for (float* value : {&s.speedScaling, &s.rotateXAmplitude, &s.rotateXTime, &s.rotateYAmplitude,
                       &s.rotateYTime, &s.rotateZAmplitude, &s.rotateZTime, &s.zoomAmplitude,
                       &s.zoomTime, &s.waveHeight, &s.waveHeightMax, &s.complexity}) {
    *value = 55.5f;
  }
  std::strcpy(s.customImagePath, "C:\\pond.bmp");
  app.showFrameRate = 1;
  std::strcpy(app.resolutionText, "640x480");
  app.ResetDefaults(nullptr, 0);

  EXPECT_EQ(s.movementEnabled, 1);
  EXPECT_EQ(s.maxDrips, 3);
  EXPECT_EQ(s.colorTweakEnabled, 1);
  EXPECT_EQ(s.spareEffect3, 0);
  EXPECT_EQ(s.minColor, 0x000000);
  EXPECT_EQ(s.maxColor, 0xFFFFFF);
  EXPECT_EQ(s.spareEffect6, 1);
  EXPECT_EQ(s.textureMode, TextureChromify);
  EXPECT_EQ(s.gridColumns, 100);
  EXPECT_EQ(s.gridRows, 75);
  EXPECT_EQ(s.speedScaling, 0.8f);
  for (float value : {s.rotateXAmplitude, s.rotateXTime, s.rotateYAmplitude, s.rotateYTime,
                      s.rotateZAmplitude, s.rotateZTime, s.zoomTime}) {
    EXPECT_EQ(value, 0.0f);
  }
  EXPECT_EQ(s.zoomAmplitude, 7.8f);
  EXPECT_EQ(s.waveHeight, 5.0f);
  EXPECT_EQ(s.waveHeightMax, 10.0f);
  EXPECT_EQ(s.complexity, 100.0f);
  EXPECT_EQ(s.vertexCount, 7500);
  EXPECT_STREQ(s.customImagePath, "C:\\pond.bmp");
  EXPECT_EQ(app.showFrameRate, 1);
  EXPECT_STREQ(app.resolutionText, "640x480");
}

// Settings as a hostile or damaged registry may hold them.
struct AbsurdCase {
  const char* what;
  float complexity;
  int32_t maxDrips;
  float speedScaling;
  float waveHeight;
  float zoomAmplitude;
  int32_t columns;
  int32_t rows;
  int32_t expectedDrips;
  float expectedSpeed;
  float expectedWave;
  float expectedZoom;
};

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();

const AbsurdCase ABSURD_CASES[] = {
    {"sensible", 250.5f, 7, 2.5f, 12.0f, 3.0f, 250, 187, 7, 2.5f, 12.0f, 3.0f},
    {"zero", 0.0f, 0, 0.0f, 0.0f, 0.0f, 2, 1, 0, 0.0f, 0.0f, 0.0f},
    {"negative", -50.0f, -4, -1.0f, -2.0f, -3.0f, 2, 1, 0, -1.0f, -2.0f, -3.0f},
    {"huge", 1e9f, 1000000, 1e30f, 1e30f, 1e30f, 640, 480, 15, 1e30f, 1e30f, 1e30f},
    {"beyond int", 3e38f, 2147483647, 1.0f, 1.0f, 1.0f, 640, 480, 15, 1.0f, 1.0f, 1.0f},
    {"lowest", -3e38f, -2147483647 - 1, 1.0f, 1.0f, 1.0f, 2, 1, 0, 1.0f, 1.0f, 1.0f},
    {"NaN", NaN, 3, NaN, NaN, NaN, 100, 75, 3, 0.8f, 5.0f, 7.8f},
    {"infinite", INF, 3, INF, -INF, -INF, 100, 75, 3, 0.8f, 5.0f, 7.8f},
    {"minus infinite", -INF, 3, -INF, INF, INF, 100, 75, 3, 0.8f, 5.0f, 7.8f},
};

TEST(DeriveEffectSettings, AbsurdValuesGiveASafeGridAndDefaults) {
  for (const AbsurdCase& c : ABSURD_CASES) {
    EffectSettings s;
    s.complexity = c.complexity;
    s.maxDrips = c.maxDrips;
    s.speedScaling = c.speedScaling;
    s.waveHeight = c.waveHeight;
    s.zoomAmplitude = c.zoomAmplitude;
    DeriveEffectSettings(s);
    EXPECT_EQ(s.gridColumns, c.columns) << c.what;
    EXPECT_EQ(s.gridRows, c.rows) << c.what;
    EXPECT_EQ(s.maxDrips, c.expectedDrips) << c.what;
    EXPECT_EQ(s.speedScaling, c.expectedSpeed) << c.what;
    EXPECT_EQ(s.waveHeight, c.expectedWave) << c.what;
    EXPECT_EQ(s.zoomAmplitude, c.expectedZoom) << c.what;
    EXPECT_TRUE(std::isfinite(s.complexity)) << c.what;
  }
}

TEST(DeriveEffectSettings, EveryMovementFloatFallsBackToItsDefault) {
  EffectSettings s;
  float* movement[] = {&s.rotateXAmplitude, &s.rotateXTime, &s.rotateYAmplitude, &s.rotateYTime,
                       &s.rotateZAmplitude, &s.rotateZTime, &s.zoomAmplitude,    &s.zoomTime};
  for (float* value : movement)
    *value = NaN;
  DeriveEffectSettings(s);
  for (float* value : movement)
    EXPECT_FALSE(std::isnan(*value));
  EXPECT_EQ(s.rotateZTime, 0.0f);
  EXPECT_EQ(s.zoomAmplitude, 7.8f);
}

TEST_F(SettingsTest, ALoadedNaNComplexityGivesTheDefaultGrid) {
  Put(COMPLEXITY_INDEX, ValueKind::Float, {0x00, 0x00, 0xC0, 0x7F});
  Put(MAX_DRIPS_INDEX, ValueKind::Integer, IntegerBytes(0xFFFFFFFF));
  ASSERT_TRUE(app.LoadSettings(nullptr));
  EXPECT_EQ(app.state.settings.complexity, 100.0f);
  EXPECT_EQ(app.state.settings.gridColumns, 100);
  EXPECT_EQ(app.state.settings.gridRows, 75);
  EXPECT_EQ(app.state.settings.maxDrips, 0);
}

} // namespace
