// Absurd values under the settings key, as anyone with access to the registry could write them
// (of the right type and of wrong types, too short, too long, unterminated), taken through what a
// saver run does with them: LoadSettings, the grid, frames of the simulation with drips, the
// renderer's choice of texturing and the display-mode plan; then SaveSettings must write values
// that a later run can use.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "allocation_watch.h"
#include "common/default_layout.h"
#include "common/encoded_text.h"
#include "common/memory_store.h"
#include "common/random.h"
#include "common/setting_indices.h"
#include "common/settings_store.h"
#include "image/image.h"
#include "image/picture_file.h"
#include "liquid/effect_settings.h"
#include "liquid/frame_timing.h"
#include "liquid/liquid_grid.h"
#include "liquid/liquid_saver.h"
#include "liquid/movement.h"
#include "liquid/renderer.h"
#include "liquid/simulation.h"
#include "liquid/sine_table.h"
#include "liquid/step_workers.h"
#include "literals.h"
#include "shell/display_mode.h"

namespace {

constexpr float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();
constexpr float FLOAT_INFINITY = std::numeric_limits<float>::infinity();
constexpr float LARGEST = std::numeric_limits<float>::max();
constexpr int32_t SMALLEST_INT = std::numeric_limits<int32_t>::min();
constexpr int32_t LARGEST_INT = std::numeric_limits<int32_t>::max();

// Every array of the largest grid, the triangle list (6 indices per cell) being the biggest.
constexpr size_t LARGEST_GRID_ALLOCATION =
    static_cast<size_t>(MAX_GRID_COLUMNS - 1) * (MAX_GRID_ROWS - 1) * 6 * sizeof(uint32_t);
constexpr int32_t FRAMES = 40;

// The float settings SaveSettings writes, which a later run computes with.
constexpr int32_t SAVED_FLOATS[] = {
    SPEED_SCALING_INDEX, ROTATE_X_AMPLITUDE_INDEX, ROTATE_X_TIME_INDEX,   ROTATE_Y_AMPLITUDE_INDEX,
    ROTATE_Y_TIME_INDEX, ROTATE_Z_AMPLITUDE_INDEX, ROTATE_Z_TIME_INDEX,   ZOOM_AMPLITUDE_INDEX,
    ZOOM_TIME_INDEX,     WAVE_HEIGHT_INDEX,        WAVE_HEIGHT_MAX_INDEX, SPEED_SCALING_AGAIN_INDEX,
    COMPLEXITY_INDEX};

struct StoredSetting {
  int32_t index;
  ValueKind kind;
  Bytes bytes;
};

struct AbsurdCase {
  const char* name;
  std::vector<StoredSetting> values;
};

StoredSetting Real(int32_t index, float value) {
  return {index, ValueKind::Float, FloatBytes(value)};
}
StoredSetting Integer(int32_t index, int32_t value) {
  return {index, ValueKind::Integer, IntegerBytes(static_cast<uint32_t>(value))};
}
StoredSetting Text(int32_t index, const std::string& text) {
  return {index, ValueKind::Text, TextBytes(text)};
}
// A text without its terminator, of the given length.
StoredSetting Unterminated(int32_t index, size_t length) {
  return {index, ValueKind::Text, Bytes(length, 'A')};
}
StoredSetting Raw(int32_t index, ValueKind kind, Bytes bytes) {
  return {index, kind, std::move(bytes)};
}

// Every movement value at once.
std::vector<StoredSetting> AllMovement(float amplitude, float time) {
  return {Real(ROTATE_X_AMPLITUDE_INDEX, amplitude), Real(ROTATE_X_TIME_INDEX, time),
          Real(ROTATE_Y_AMPLITUDE_INDEX, amplitude), Real(ROTATE_Y_TIME_INDEX, time),
          Real(ROTATE_Z_AMPLITUDE_INDEX, amplitude), Real(ROTATE_Z_TIME_INDEX, time),
          Real(ZOOM_AMPLITUDE_INDEX, amplitude),     Real(ZOOM_TIME_INDEX, time)};
}

const AbsurdCase ABSURD_CASES[] = {
    {"complexity NaN", {Real(COMPLEXITY_INDEX, NOT_A_NUMBER)}},
    {"complexity +inf", {Real(COMPLEXITY_INDEX, FLOAT_INFINITY)}},
    {"complexity -inf", {Real(COMPLEXITY_INDEX, -FLOAT_INFINITY)}},
    {"complexity 0", {Real(COMPLEXITY_INDEX, 0)}},
    {"complexity negative", {Real(COMPLEXITY_INDEX, -5000)}},
    {"complexity 1e9", {Real(COMPLEXITY_INDEX, 1e9f)}},
    {"complexity largest float", {Real(COMPLEXITY_INDEX, LARGEST)}},
    {"complexity just above the largest grid", {Real(COMPLEXITY_INDEX, 641)}},
    {"complexity as text", {Text(COMPLEXITY_INDEX, "640")}},
    {"complexity as integer", {Integer(COMPLEXITY_INDEX, LARGEST_INT)}},
    {"complexity too short", {Raw(COMPLEXITY_INDEX, ValueKind::Float, {0xFF, 0xFF})}},
    {"complexity too long", {Raw(COMPLEXITY_INDEX, ValueKind::Float, Bytes(8, 0xFF))}},
    {"stored grid size ignored",
     {Integer(GRID_COLUMNS_INDEX, LARGEST_INT), Integer(GRID_ROWS_INDEX, -1)}},
    {"maxDrips -5", {Integer(MAX_DRIPS_INDEX, -5)}},
    {"maxDrips 1000", {Integer(MAX_DRIPS_INDEX, 1000)}},
    {"maxDrips smallest int", {Integer(MAX_DRIPS_INDEX, SMALLEST_INT)}},
    {"maxDrips as float", {Real(MAX_DRIPS_INDEX, 3.0f)}},
    {"maxDrips one byte", {Raw(MAX_DRIPS_INDEX, ValueKind::Integer, {0xFF})}},
    {"maxDrips as text", {Text(MAX_DRIPS_INDEX, "999")}},
    {"textureMode 9", {Integer(TEXTURE_MODE_INDEX, 9)}},
    {"textureMode -1", {Integer(TEXTURE_MODE_INDEX, -1)}},
    {"textureMode smallest int", {Integer(TEXTURE_MODE_INDEX, SMALLEST_INT)}},
    {"waveHeight 0", {Real(WAVE_HEIGHT_INDEX, 0)}},
    {"waveHeight 0 without tinting",
     {Real(WAVE_HEIGHT_INDEX, 0), Integer(COLOR_TWEAK_ENABLED_INDEX, 0),
      Integer(MAX_DRIPS_INDEX, 15)}},
    {"waveHeight negative", {Real(WAVE_HEIGHT_INDEX, -20)}},
    {"waveHeight NaN", {Real(WAVE_HEIGHT_INDEX, NOT_A_NUMBER)}},
    {"waveHeight inf", {Real(WAVE_HEIGHT_INDEX, FLOAT_INFINITY)}},
    {"waveHeight 1e30", {Real(WAVE_HEIGHT_INDEX, 1e30f), Integer(MAX_DRIPS_INDEX, 15)}},
    {"waveHeight largest float", {Real(WAVE_HEIGHT_INDEX, LARGEST), Integer(MAX_DRIPS_INDEX, 15)}},
    {"waveHeight as text", {Text(WAVE_HEIGHT_INDEX, "20")}},
    {"speedScaling NaN",
     {Real(SPEED_SCALING_INDEX, NOT_A_NUMBER), Real(SPEED_SCALING_AGAIN_INDEX, NOT_A_NUMBER)}},
    {"speedScaling inf", {Real(SPEED_SCALING_AGAIN_INDEX, FLOAT_INFINITY)}},
    {"speedScaling -inf", {Real(SPEED_SCALING_AGAIN_INDEX, -FLOAT_INFINITY)}},
    {"speedScaling 1e30", {Real(SPEED_SCALING_AGAIN_INDEX, 1e30f), Integer(MAX_DRIPS_INDEX, 15)}},
    {"speedScaling largest float",
     {Real(SPEED_SCALING_AGAIN_INDEX, LARGEST), Integer(MAX_DRIPS_INDEX, 15)}},
    {"speedScaling 0", {Real(SPEED_SCALING_AGAIN_INDEX, 0)}},
    {"speedScaling as integer", {Integer(SPEED_SCALING_AGAIN_INDEX, -1)}},
    {"movement inf", AllMovement(FLOAT_INFINITY, FLOAT_INFINITY)},
    {"movement -inf", AllMovement(-FLOAT_INFINITY, -FLOAT_INFINITY)},
    {"movement NaN", AllMovement(NOT_A_NUMBER, NOT_A_NUMBER)},
    {"movement 1e30", AllMovement(1e30f, 1e30f)},
    {"movement largest float, time 1", AllMovement(LARGEST, 1)},
    {"movement largest float, time 5", AllMovement(LARGEST, 5)},
    {"movement times largest float", AllMovement(90, LARGEST)},
    {"movement times tiny", AllMovement(90, 1e-30f)},
    {"zoom 0 with a time", {Real(ZOOM_AMPLITUDE_INDEX, 0), Real(ZOOM_TIME_INDEX, 10)}},
    {"zoom tiny with a time", {Real(ZOOM_AMPLITUDE_INDEX, 1e-40f), Real(ZOOM_TIME_INDEX, 10)}},
    {"zoom negative with a time", {Real(ZOOM_AMPLITUDE_INDEX, -50), Real(ZOOM_TIME_INDEX, 10)}},
    {"zoom 1e30 with a time", {Real(ZOOM_AMPLITUDE_INDEX, 1e30f), Real(ZOOM_TIME_INDEX, 2)}},
    {"resolution 0 x 0", {Text(RESOLUTION_TEXT_INDEX, "0 x 0, 32 bits, 60 Hz")}},
    {"resolution negative width", {Text(RESOLUTION_TEXT_INDEX, "-800 x 600, 32 bits, 60 Hz")}},
    {"resolution negative depth", {Text(RESOLUTION_TEXT_INDEX, "800 x 600, -32 bits, 60 Hz")}},
    {"resolution unterminated", {Unterminated(RESOLUTION_TEXT_INDEX, RESOLUTION_TEXT_SIZE)}},
    {"resolution too long", {Unterminated(RESOLUTION_TEXT_INDEX, 4096)}},
    {"resolution as binary", {Raw(RESOLUTION_TEXT_INDEX, ValueKind::Float, {'8', '0', '0'})}},
    {"custom image a directory",
     {Integer(TEXTURE_MODE_INDEX, TextureCustom), Text(CUSTOM_IMAGE_PATH_INDEX, ".")}},
    {"custom image CON",
     {Integer(TEXTURE_MODE_INDEX, TextureCustom), Text(CUSTOM_IMAGE_PATH_INDEX, "CON")}},
    {"custom image a device path",
     {Integer(TEXTURE_MODE_INDEX, TextureCustom),
      Text(CUSTOM_IMAGE_PATH_INDEX, "\\\\.\\PhysicalDrive0")}},
    {"custom image unterminated",
     {Integer(TEXTURE_MODE_INDEX, TextureCustom),
      Unterminated(CUSTOM_IMAGE_PATH_INDEX, CUSTOM_IMAGE_PATH_SIZE)}},
    {"custom image too long",
     {Integer(TEXTURE_MODE_INDEX, TextureCustom), Unterminated(CUSTOM_IMAGE_PATH_INDEX, 70000)}},
    {"custom image empty value",
     {Integer(TEXTURE_MODE_INDEX, TextureCustom),
      Raw(CUSTOM_IMAGE_PATH_INDEX, ValueKind::Text, {})}},
    {"everything at once",
     {Real(COMPLEXITY_INDEX, NOT_A_NUMBER), Integer(MAX_DRIPS_INDEX, 1000),
      Integer(TEXTURE_MODE_INDEX, 9), Real(WAVE_HEIGHT_INDEX, 0),
      Real(SPEED_SCALING_INDEX, FLOAT_INFINITY), Real(SPEED_SCALING_AGAIN_INDEX, NOT_A_NUMBER),
      Real(ROTATE_X_AMPLITUDE_INDEX, FLOAT_INFINITY), Real(ROTATE_Y_TIME_INDEX, NOT_A_NUMBER),
      Real(ZOOM_AMPLITUDE_INDEX, -FLOAT_INFINITY),
      Text(RESOLUTION_TEXT_INDEX, "-800 x 600, 32 bits, 60 Hz"),
      Unterminated(CUSTOM_IMAGE_PATH_INDEX, 300)}},
};

void PrintTo(const AbsurdCase& absurd, std::ostream* out) {
  *out << absurd.name;
}

// A scripted millisecond clock: every reading is a tenth of a second after the one before.
double scriptedNow = 0;
double ScriptedClock() {
  scriptedNow += 100.0;
  return scriptedNow;
}

bool Finite(const Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The first vertex of an array with a NaN or infinite component, or -1.
int32_t FirstNonFinite(const Vec3* array, int32_t count) {
  for (int32_t v = 0; v < count; ++v)
    if (!Finite(array[v]))
      return v;
  return -1;
}

void ExpectSurfaceFinite(const LiquidState& state, int32_t frame) {
  const LiquidGrid& grid = state.grid;
  const MovementState& movement = state.movement;
  const struct {
    const char* name;
    const Vec3* array;
  } arrays[] = {{"positions", grid.positions},
                {"colors", grid.colors},
                {"vertexNormals", grid.vertexNormals},
                {"faceNormals", grid.faceNormals}};
  for (const auto& array : arrays)
    EXPECT_EQ(FirstNonFinite(array.array, grid.vertexCount), -1)
        << array.name << " after frame " << frame;
  EXPECT_TRUE(std::isfinite(movement.rotateX) && std::isfinite(movement.rotateY) &&
              std::isfinite(movement.rotateZ) && std::isfinite(movement.scale))
      << "movement after frame " << frame << ": " << movement.rotateX << " " << movement.rotateY
      << " " << movement.rotateZ << " " << movement.scale;
}

class AbsurdSettingsTest : public testing::TestWithParam<AbsurdCase> {
protected:
  void SetUp() override {
    scriptedNow = 0;
    SeedSaverRandom(12345);
    for (const StoredSetting& value : GetParam().values)
      Put(value);
  }

  void TearDown() override { EXPECT_EQ(store.OpenKeyCount(), 0u) << "a key was left open"; }

  void Put(const StoredSetting& value) {
    const NativeKey key = store.CreateKey(CURRENT_USER_ROOT, path.Text());
    store.SetValue(key, ValueName(SETTINGS_GROUP, value.index).c_str(), value.kind,
                   value.bytes.data(), static_cast<uint32_t>(value.bytes.size()));
    store.CloseKey(key);
  }

  const MemoryStore::StoredValue* Stored(int32_t index) {
    return store.Find(CURRENT_USER_ROOT, path.Text(), ValueName(SETTINGS_GROUP, index).c_str());
  }

  // Whether the value is still the one the case stored.
  static bool Seeded(int32_t index, const MemoryStore::StoredValue& value) {
    for (const StoredSetting& seeded : GetParam().values)
      if (seeded.index == index && seeded.kind == value.kind && seeded.bytes == value.bytes)
        return true;
    return false;
  }

  int32_t StoredInteger(int32_t index) {
    const MemoryStore::StoredValue* value = Stored(index);
    EXPECT_TRUE(value && value->bytes.size() == 4) << index;
    int32_t integer = 0;
    if (value && value->bytes.size() == 4)
      std::memcpy(&integer, value->bytes.data(), sizeof integer);
    return integer;
  }

  // What a run does between Init's grid and the user's first key: frames of Step and the drip
  // attempts after them, as Update makes them (the drawing aside).
  void RunFrames() {
    StartMovement(app.state.movement, app.state.settings);
    app.state.engine.workers.Start();
    Step(app.state, 0);
    ExpectSurfaceFinite(app.state, 0);
    bool sawDrip = false;
    for (int32_t frame = 1; frame <= FRAMES && !HasFailure(); ++frame) {
      Step(app.state, BeginFrameTiming(app.state.timing, ScriptedClock));
      ExpectSurfaceFinite(app.state, frame);
      EndFrameTiming(app.state, ScriptedClock);
      EXPECT_LE(app.state.drips.activeDripCount, app.state.drips.slotCount);
      sawDrip = sawDrip || app.state.drips.activeDripCount > 0;
    }
    EXPECT_LE(app.state.drips.slotCount, MAX_DRIP_SLOTS);
    if (!HasFailure()) {
      EXPECT_EQ(sawDrip, app.state.settings.maxDrips > 0) << "drips fall unless the pool is empty";
    }
  }

  MemoryStore store;
  ScopedStoreOverride useStore{store};
  EncodedText path{literal::SettingsKey};
  LiquidSaver app;
};

TEST_P(AbsurdSettingsTest, LoadingDerivingAndStepping) {
  ResetLargestAllocation();
  ASSERT_TRUE(app.LoadSettings(nullptr));
  const EffectSettings& s = app.state.settings;
  EXPECT_TRUE(s.maxDrips >= 0 && s.maxDrips <= MAX_DRIP_SLOTS) << s.maxDrips;
  EXPECT_TRUE(s.gridColumns >= MIN_GRID_COLUMNS && s.gridColumns <= MAX_GRID_COLUMNS)
      << s.gridColumns;
  EXPECT_TRUE(s.gridRows >= 1 && s.gridRows <= MAX_GRID_ROWS) << s.gridRows;
  EXPECT_LT(strnlen(s.customImagePath, CUSTOM_IMAGE_PATH_SIZE), size_t{CUSTOM_IMAGE_PATH_SIZE});
  EXPECT_LT(strnlen(app.resolutionText, RESOLUTION_TEXT_SIZE), size_t{RESOLUTION_TEXT_SIZE});

  ASSERT_TRUE(BuildSurface(app.state, s.gridColumns, s.gridRows));
  EXPECT_TRUE(app.state.grid.N >= MIN_GRID_COLUMNS && app.state.grid.N <= MAX_GRID_COLUMNS);
  EXPECT_TRUE(app.state.grid.M >= MIN_GRID_ROWS && app.state.grid.M <= MAX_GRID_ROWS);
  EXPECT_EQ(app.state.grid.vertexCount, app.state.grid.N * app.state.grid.M);
  RunFrames();
  EXPECT_LE(LargestAllocation(), LARGEST_GRID_ALLOCATION);
}

TEST_P(AbsurdSettingsTest, TexturingAndDisplayModeStaySafe) {
  ASSERT_TRUE(app.LoadSettings(nullptr));
  const int32_t mode = app.state.settings.textureMode;
  EncodedText marker(literal::SphereMapMarker);
  const SurfaceTexturing texturing =
      ChooseTexturing(mode, app.state.settings.customImagePath, marker.Text());
  if (mode < TextureDesktop || mode > TextureCustom) {
    EXPECT_FALSE(texturing.textured) << "an unknown mode draws as White";
    EXPECT_FALSE(texturing.sphereMapped);
  }
  if (mode == TextureCustom) {
    // A directory, a device or nothing at all gives no picture, and the saver draws white.
    Image picture;
    EXPECT_TRUE(Failed(LoadPictureFile(app.state.settings.customImagePath, &picture)));
    EXPECT_FALSE(picture.HasPixels());
  }
  EncodedText format(literal::DisplayModeFormat);
  const DisplayModePlan plan = PlanDisplayMode(app.resolutionText, format.Text());
  if (plan.switchMode) {
    EXPECT_GT(plan.mode.width, 0);
    EXPECT_GT(plan.mode.height, 0);
    EXPECT_GT(plan.mode.bitsPerPixel, 0);
  }
}

TEST_P(AbsurdSettingsTest, SavingAfterwardsWritesUsableValues) {
  ASSERT_TRUE(app.LoadSettings(nullptr));
  ASSERT_TRUE(app.SaveSettings(nullptr));
  for (const int32_t index : SAVED_FLOATS) {
    const MemoryStore::StoredValue* value = Stored(index);
    ASSERT_TRUE(value && value->bytes.size() == 4) << index;
    float real;
    std::memcpy(&real, value->bytes.data(), sizeof real);
    EXPECT_TRUE(std::isfinite(real)) << "value " << index << " saved as " << real;
  }
  const int32_t maxDrips = StoredInteger(MAX_DRIPS_INDEX);
  EXPECT_TRUE(maxDrips >= 0 && maxDrips <= MAX_DRIP_SLOTS) << maxDrips;
  const int32_t columns = StoredInteger(GRID_COLUMNS_INDEX);
  EXPECT_TRUE(columns >= MIN_GRID_COLUMNS && columns <= MAX_GRID_COLUMNS) << columns;
  const int32_t rows = StoredInteger(GRID_ROWS_INDEX);
  EXPECT_TRUE(rows >= 1 && rows <= MAX_GRID_ROWS) << rows;
  for (const int32_t index : {int32_t{RESOLUTION_TEXT_INDEX}, int32_t{CUSTOM_IMAGE_PATH_INDEX}}) {
    // A text that did not load is not written, and what was stored stays as it was.
    const MemoryStore::StoredValue* text = Stored(index);
    if (text == nullptr || Seeded(index, *text))
      continue;
    EXPECT_FALSE(text->bytes.empty()) << index;
    EXPECT_TRUE(!text->bytes.empty() && text->bytes.back() == 0)
        << "value " << index << " saved unterminated";
  }
}

std::string CaseName(const testing::TestParamInfo<AbsurdCase>& info) {
  std::string name;
  for (const char* c = info.param.name; *c; ++c) {
    if (*c == '+' || *c == '-')
      name += *c == '+' ? "plus" : "minus";
    else
      name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(StoredValues, AbsurdSettingsTest, testing::ValuesIn(ABSURD_CASES),
                         CaseName);

} // namespace
