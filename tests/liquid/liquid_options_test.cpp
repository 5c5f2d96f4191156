// The liquid effect's command-line options: each one reaches its setting, its range is the
// control's, its stated default is the setting's default, the texture takes names and the picture
// its own option, and the stored colours are taken but not offered.
#include "liquid/liquid_options.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "liquid/effect_settings.h"

namespace {

// Options bound to settings of the test's own, which each parse starts from the defaults.
class LiquidOptionsTest : public ::testing::Test {
protected:
  // True when the words read without a fault or a warning; *said gets the warnings.
  bool Parse(std::vector<const char*> words, std::string* said = nullptr) {
    settings_ = EffectSettings{};
    words.insert(words.begin(), "meniscus");
    HackCommand command;
    std::string message;
    const bool read = ParseHackCommandLine(static_cast<int>(words.size()), words.data(),
                                           options_.Table(), &command, &message);
    std::string warnings;
    for (const std::string& warning : command.warnings) {
      warnings += warning + "\n";
    }
    if (said != nullptr) {
      *said = warnings;
    }
    return read && warnings.empty();
  }

  const EffectOption* Find(const char* name) const {
    const EffectOptionTable table = options_.Table();
    for (size_t k = 0; k < table.count; ++k) {
      if (std::strcmp(table.options[k].name, name) == 0) {
        return &table.options[k];
      }
    }
    return nullptr;
  }

  EffectSettings settings_;
  const LiquidOptions options_{settings_};
};

TEST_F(LiquidOptionsTest, EverySettingHasItsOptionWithTheControlsRange) {
  const EffectSettings defaults;
  const struct {
    const char* name;
    double low;
    double high;
    const float* setting;
  } numbers[] = {
      {"complexity", 20, 640, &settings_.complexity},
      {"speed", 0.1, 3.0, &settings_.speedScaling},
      {"wave-height", 0, 20, &settings_.waveHeight},
      {"rotate-x-amplitude", -360, 360, &settings_.rotateXAmplitude},
      {"rotate-x-time", 0, 1000, &settings_.rotateXTime},
      {"rotate-y-amplitude", -360, 360, &settings_.rotateYAmplitude},
      {"rotate-y-time", 0, 1000, &settings_.rotateYTime},
      {"rotate-z-amplitude", -360, 360, &settings_.rotateZAmplitude},
      {"rotate-z-time", 0, 1000, &settings_.rotateZTime},
      {"zoom-amplitude", 0.1, 100, &settings_.zoomAmplitude},
      {"zoom-time", 0, 1000, &settings_.zoomTime},
  };
  for (const auto& c : numbers) {
    const EffectOption* option = Find(c.name);
    ASSERT_NE(option, nullptr) << c.name;
    EXPECT_EQ(option->number, c.setting) << c.name;
    EXPECT_EQ(option->low, c.low) << c.name;
    EXPECT_EQ(option->high, c.high) << c.name;
    const std::string flag = std::string("--") + c.name;
    const std::string high = std::to_string(c.high);
    ASSERT_TRUE(Parse({flag.c_str(), high.c_str()})) << c.name;
    EXPECT_EQ(*c.setting, static_cast<float>(c.high)) << c.name;
    const std::string beyond = std::to_string(c.high + 0.5);
    const std::string below = std::to_string(c.low - 0.05);
    EXPECT_FALSE(Parse({flag.c_str(), beyond.c_str()})) << c.name;
    EXPECT_EQ(*c.setting, std::stof(option->defaultText)) << c.name;
    EXPECT_FALSE(Parse({flag.c_str(), below.c_str()})) << c.name;
  }
  // The settings program's integer controls: the same settings in hundredths.
  const struct {
    const char* name;
    const char* value;
    const float* setting;
    float expected;
  } scaled[] = {
      {"speed-percent", "10", &settings_.speedScaling, 0.1f},
      {"speed-percent", "300", &settings_.speedScaling, 3.0f},
      {"zoom-hundredths", "1", &settings_.zoomAmplitude, 0.1f},
      {"zoom-hundredths", "1000", &settings_.zoomAmplitude, 100.0f},
  };
  for (const auto& c : scaled) {
    const std::string flag = std::string("--") + c.name;
    ASSERT_TRUE(Parse({flag.c_str(), c.value})) << c.name << " " << c.value;
    EXPECT_FLOAT_EQ(*c.setting, c.expected) << c.name << " " << c.value;
  }
  EXPECT_FALSE(Parse({"--speed-percent", "301"}));
  EXPECT_FALSE(Parse({"--speed-percent", "0.8"}));
  EXPECT_FLOAT_EQ(std::stof(Find("speed-percent")->defaultText) / 100, defaults.speedScaling);
  EXPECT_FLOAT_EQ(std::stof(Find("zoom-hundredths")->defaultText) / 10, defaults.zoomAmplitude);
  // The stated defaults are the settings' own.
  const struct {
    const char* name;
    float value;
  } defaultsShown[] = {
      {"complexity", defaults.complexity},     {"speed", defaults.speedScaling},
      {"wave-height", defaults.waveHeight},    {"zoom-amplitude", defaults.zoomAmplitude},
      {"rotate-x-time", defaults.rotateXTime}, {"zoom-time", defaults.zoomTime},
  };
  for (const auto& c : defaultsShown) {
    EXPECT_EQ(std::stof(Find(c.name)->defaultText), c.value) << c.name;
  }
  EXPECT_EQ(std::stoi(Find("drips")->defaultText), defaults.maxDrips);
}

TEST_F(LiquidOptionsTest, DripsSwitchesAndColoursReachTheirSettings) {
  ASSERT_TRUE(Parse({"--drips", "15", "--no-color-tweak", "--no-movement", "--min-color", "#102030",
                     "--max-color", "#a0b0c0"}));
  EXPECT_EQ(settings_.maxDrips, 15);
  EXPECT_EQ(settings_.colorTweakEnabled, 0);
  EXPECT_EQ(settings_.movementEnabled, 0);
  EXPECT_EQ(settings_.minColor, 0x302010);
  EXPECT_EQ(settings_.maxColor, 0xC0B0A0);
  EXPECT_FALSE(Parse({"--drips", "16"}));
  EXPECT_FALSE(Parse({"--drips", "-1"}));
  // The stored colours change no drawing: taken, but offered only as kept for older lines.
  const std::string usage = EffectUsage(options_.Table());
  EXPECT_EQ(usage.find("--min-color COLOUR"), std::string::npos) << usage;
  EXPECT_NE(usage.find("--min-color, --max-color"), std::string::npos) << usage;
  EXPECT_NE(usage.find("without effect"), std::string::npos) << usage;
  ASSERT_TRUE(Parse({"--color-tweak", "--movement"}));
  EXPECT_EQ(settings_.colorTweakEnabled, 1);
  EXPECT_EQ(settings_.movementEnabled, 1);
  // Smooth reflections are off unless asked for; the later of two switches wins.
  ASSERT_TRUE(Parse({}));
  EXPECT_EQ(settings_.smoothReflections, 0);
  ASSERT_TRUE(Parse({"--smooth-reflections"}));
  EXPECT_EQ(settings_.smoothReflections, 1);
  ASSERT_TRUE(Parse({"--smooth-reflections", "--no-smooth-reflections"}));
  EXPECT_EQ(settings_.smoothReflections, 0);
}

TEST_F(LiquidOptionsTest, TextureTakesTheBuiltInNamesAndThePictureItsOwnOption) {
  const struct {
    std::vector<const char*> words;
    int32_t mode;
    const char* path;
  } cases[] = {
      {{"--texture", "chromify"}, TextureChromify, ""},
      {{"--texture", "Sky"}, TextureSky, ""},
      {{"--texture", "WHITE"}, TextureWhite, ""},
      {{"--texture", "desktop"}, TextureDesktop, ""},
      {{"--texture", "picture", "--picture", "/home/me/lake.jpg"},
       TextureCustom,
       "/home/me/lake.jpg"},
      // The settings program saves the file even while a built-in texture is chosen.
      {{"--texture", "sky", "--picture", "/home/me/lake.jpg"}, TextureSky, "/home/me/lake.jpg"},
      {{"--picture", "/home/me/lake.jpg", "--picture", ""}, TextureChromify, ""},
      // Older command lines named the file with --texture itself.
      {{"--texture", "/home/me/lake.jpg"}, TextureCustom, "/home/me/lake.jpg"},
      {{"--texture", "sky.png"}, TextureCustom, "sky.png"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Parse(c.words)) << c.words[1];
    EXPECT_EQ(settings_.textureMode, c.mode) << c.words[1];
    EXPECT_STREQ(settings_.customImagePath, c.path) << c.words[1];
  }
  std::string said;
  EXPECT_FALSE(Parse({"--texture", ""}, &said));
  EXPECT_NE(said.find("chromify, sky, white, desktop or picture"), std::string::npos) << said;
  EXPECT_EQ(settings_.textureMode, TextureChromify);
  const std::string longest(CUSTOM_IMAGE_PATH_SIZE - 1, 'a');
  EXPECT_TRUE(Parse({"--picture", longest.c_str()}));
  const std::string tooLong(CUSTOM_IMAGE_PATH_SIZE, 'a');
  EXPECT_FALSE(Parse({"--picture", tooLong.c_str()}, &said));
  EXPECT_NE(said.find("longer than 259"), std::string::npos) << said;
  EXPECT_STREQ(settings_.customImagePath, "");
}

} // namespace
