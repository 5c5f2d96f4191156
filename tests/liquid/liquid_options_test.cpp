// The liquid effect's command-line options: each one reaches its setting, its range is the
// control's, its stated default is the setting's default, and the texture takes names or a file.
#include "liquid/liquid_options.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "liquid/effect_settings.h"

namespace {

bool Parse(std::vector<const char*> words, std::string* message = nullptr) {
  effectSettings = EffectSettings{};
  words.insert(words.begin(), "meniscus");
  HackCommand command;
  std::string ignored;
  return ParseHackCommandLine(static_cast<int>(words.size()), words.data(), LiquidOptionTable(),
                              &command, message != nullptr ? message : &ignored);
}

const EffectOption* Find(const char* name) {
  const EffectOptionTable table = LiquidOptionTable();
  for (size_t k = 0; k < table.count; ++k) {
    if (std::strcmp(table.options[k].name, name) == 0) {
      return &table.options[k];
    }
  }
  return nullptr;
}

TEST(LiquidOptions, EverySettingHasItsOptionWithTheControlsRange) {
  const EffectSettings defaults;
  const struct {
    const char* name;
    double low;
    double high;
    const float* setting;
  } numbers[] = {
      {"complexity", 20, 640, &effectSettings.complexity},
      {"speed", 0.1, 3.0, &effectSettings.speedScaling},
      {"wave-height", 0, 20, &effectSettings.waveHeight},
      {"rotate-x-amplitude", -360, 360, &effectSettings.rotateXAmplitude},
      {"rotate-x-time", 0, 1000, &effectSettings.rotateXTime},
      {"rotate-y-amplitude", -360, 360, &effectSettings.rotateYAmplitude},
      {"rotate-y-time", 0, 1000, &effectSettings.rotateYTime},
      {"rotate-z-amplitude", -360, 360, &effectSettings.rotateZAmplitude},
      {"rotate-z-time", 0, 1000, &effectSettings.rotateZTime},
      {"zoom-amplitude", 0.1, 100, &effectSettings.zoomAmplitude},
      {"zoom-time", 0, 1000, &effectSettings.zoomTime},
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
    EXPECT_FALSE(Parse({flag.c_str(), below.c_str()})) << c.name;
  }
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

TEST(LiquidOptions, DripsSwitchesAndColoursReachTheirSettings) {
  ASSERT_TRUE(Parse({"--drips", "15", "--no-color-tweak", "--no-movement", "--min-color", "#102030",
                     "--max-color", "#a0b0c0"}));
  EXPECT_EQ(effectSettings.maxDrips, 15);
  EXPECT_EQ(effectSettings.colorTweakEnabled, 0);
  EXPECT_EQ(effectSettings.movementEnabled, 0);
  EXPECT_EQ(effectSettings.minColor, 0x302010);
  EXPECT_EQ(effectSettings.maxColor, 0xC0B0A0);
  EXPECT_FALSE(Parse({"--drips", "16"}));
  EXPECT_FALSE(Parse({"--drips", "-1"}));
  ASSERT_TRUE(Parse({"--color-tweak", "--movement"}));
  EXPECT_EQ(effectSettings.colorTweakEnabled, 1);
  EXPECT_EQ(effectSettings.movementEnabled, 1);
  // Smooth reflections are off unless asked for; the later of two switches wins.
  ASSERT_TRUE(Parse({}));
  EXPECT_EQ(effectSettings.smoothReflections, 0);
  ASSERT_TRUE(Parse({"--smooth-reflections"}));
  EXPECT_EQ(effectSettings.smoothReflections, 1);
  ASSERT_TRUE(Parse({"--smooth-reflections", "--no-smooth-reflections"}));
  EXPECT_EQ(effectSettings.smoothReflections, 0);
}

TEST(LiquidOptions, TextureTakesTheBuiltInNamesOrAPictureFile) {
  const struct {
    const char* value;
    int32_t mode;
    const char* path;
  } cases[] = {
      {"chromify", TextureChromify, ""},
      {"Sky", TextureSky, ""},
      {"WHITE", TextureWhite, ""},
      {"desktop", TextureDesktop, ""},
      {"/home/me/lake.jpg", TextureCustom, "/home/me/lake.jpg"},
      {"sky.png", TextureCustom, "sky.png"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Parse({"--texture", c.value})) << c.value;
    EXPECT_EQ(effectSettings.textureMode, c.mode) << c.value;
    EXPECT_STREQ(effectSettings.customImagePath, c.path) << c.value;
  }
  std::string message;
  EXPECT_FALSE(Parse({"--texture", ""}, &message));
  EXPECT_NE(message.find("chromify, sky, white, desktop or a picture file"), std::string::npos);
  const std::string longest(CUSTOM_IMAGE_PATH_SIZE - 1, 'a');
  EXPECT_TRUE(Parse({"--texture", longest.c_str()}));
  const std::string tooLong(CUSTOM_IMAGE_PATH_SIZE, 'a');
  EXPECT_FALSE(Parse({"--texture", tooLong.c_str()}, &message));
  EXPECT_NE(message.find("longer than 259"), std::string::npos) << message;
}

} // namespace
