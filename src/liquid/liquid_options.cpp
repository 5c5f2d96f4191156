// The liquid effect's command-line options. The ranges are those of the liquid page's trackbars;
// the movement boxes of the Windows dialog take any number, so their options take the ranges in
// which the movement still reads as a slow swing: a full turn each way, a period of up to 1000
// and a zoom from 0.1 (a hundredth of the screen) to 100 (ten times it).
#include "liquid/liquid_options.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "liquid/effect_settings.h"
#include "liquid/liquid_settings.h"

namespace {

struct TextureName {
  const char* name;
  int32_t mode;
};

constexpr TextureName TEXTURE_NAMES[] = {
    {"desktop", TextureDesktop},
    {"chromify", TextureChromify},
    {"sky", TextureSky},
    {"white", TextureWhite},
};

bool SameNameIgnoringCase(const char* text, const char* name) {
  for (; *text != '\0' && *name != '\0'; ++text, ++name) {
    if (std::tolower(static_cast<unsigned char>(*text)) != *name) {
      return false;
    }
  }
  return *text == '\0' && *name == '\0';
}

// A built-in background by name, or else the path of a picture file.
bool ApplyTexture(const char* value, std::string* message) {
  for (const TextureName& texture : TEXTURE_NAMES) {
    if (SameNameIgnoringCase(value, texture.name)) {
      effectSettings.textureMode = texture.mode;
      return true;
    }
  }
  const size_t length = std::strlen(value);
  if (length == 0) {
    *message = "--texture takes chromify, sky, white, desktop or a picture file, not \"\"";
    return false;
  }
  if (length >= CUSTOM_IMAGE_PATH_SIZE) {
    *message = "--texture: the picture's path is longer than " +
               std::to_string(CUSTOM_IMAGE_PATH_SIZE - 1) + " characters";
    return false;
  }
  std::memcpy(effectSettings.customImagePath, value, length + 1);
  effectSettings.textureMode = TextureCustom;
  return true;
}

EffectOption Number(const char* name, const char* help, const char* defaultText, double low,
                    double high, float* target) {
  EffectOption option{name, EffectOptionKind::Number, "N", help, defaultText};
  option.low = low;
  option.high = high;
  option.number = target;
  return option;
}

EffectOption Integer(const char* name, const char* help, const char* defaultText, double low,
                     double high, int32_t* target) {
  EffectOption option{name, EffectOptionKind::Integer, "N", help, defaultText};
  option.low = low;
  option.high = high;
  option.integer = target;
  return option;
}

EffectOption Switch(const char* name, const char* help, const char* defaultText, int32_t* target) {
  EffectOption option{name, EffectOptionKind::Switch, "", help, defaultText};
  option.integer = target;
  return option;
}

EffectOption Colour(const char* name, const char* help, const char* defaultText, int32_t* target) {
  EffectOption option{name, EffectOptionKind::Colour, "#RRGGBB", help, defaultText};
  option.integer = target;
  return option;
}

EffectOption Texture() {
  EffectOption option{"texture", EffectOptionKind::Custom, "chromify|sky|white|desktop|FILE",
                      "what the surface reflects or shows; FILE is a PNG or JPEG picture",
                      "chromify"};
  option.apply = ApplyTexture;
  return option;
}

constexpr double LARGEST_ANGLE = 360;
constexpr double LONGEST_TIME = 1000;

} // namespace

EffectOptionTable LiquidOptionTable() {
  EffectSettings& s = effectSettings;
  static const EffectOption options[] = {
      Number("complexity", "grid columns across the surface", "100", 20, 640, &s.complexity),
      Number("speed", "speed of the waves", "0.8", 0.1, 3.0, &s.speedScaling),
      Integer("drips", "most drips at once", "3", 0, MAX_DRIPS_LIMIT, &s.maxDrips),
      Number("wave-height", "height of the waves", "5", 0, 20, &s.waveHeight),
      Texture(),
      Switch("color-tweak", "tint the surface by its heights", "on", &s.colorTweakEnabled),
      Colour("min-color", "colour of the lowest points", "#000000", &s.minColor),
      Colour("max-color", "colour of the highest points", "#ffffff", &s.maxColor),
      Switch("smooth-reflections",
             "compute the chrome and sky reflections for each pixel (OpenGL 2.0)", "off",
             &s.smoothReflections),
      Switch("movement", "rotate and zoom the surface", "on", &s.movementEnabled),
      Number("rotate-x-amplitude", "tilt about the X axis, degrees", "0", -LARGEST_ANGLE,
             LARGEST_ANGLE, &s.rotateXAmplitude),
      Number("rotate-x-time", "period of the X swing, 0 for a fixed tilt", "0", 0, LONGEST_TIME,
             &s.rotateXTime),
      Number("rotate-y-amplitude", "tilt about the Y axis, degrees", "0", -LARGEST_ANGLE,
             LARGEST_ANGLE, &s.rotateYAmplitude),
      Number("rotate-y-time", "period of the Y swing, 0 for a fixed tilt", "0", 0, LONGEST_TIME,
             &s.rotateYTime),
      Number("rotate-z-amplitude", "turn about the Z axis, degrees", "0", -LARGEST_ANGLE,
             LARGEST_ANGLE, &s.rotateZAmplitude),
      Number("rotate-z-time", "period of the Z swing, 0 for a fixed turn", "0", 0, LONGEST_TIME,
             &s.rotateZTime),
      Number("zoom-amplitude", "zoom, tenths (7.8 just fills the screen)", "7.8", 0.1, 100,
             &s.zoomAmplitude),
      Number("zoom-time", "period of the zoom, 0 for a fixed zoom", "0", 0, LONGEST_TIME,
             &s.zoomTime),
  };
  return EffectOptionTable{options, sizeof options / sizeof options[0]};
}
