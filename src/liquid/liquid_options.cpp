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
    {"desktop", TextureDesktop}, {"chromify", TextureChromify}, {"sky", TextureSky},
    {"white", TextureWhite},     {"picture", TextureCustom},
};

bool SameNameIgnoringCase(const char* text, const char* name) {
  for (; *text != '\0' && *name != '\0'; ++text, ++name) {
    if (std::tolower(static_cast<unsigned char>(*text)) != *name) {
      return false;
    }
  }
  return *text == '\0' && *name == '\0';
}

// The path of the picture file; false with a message when it cannot be kept.
bool StorePicturePath(EffectSettings& settings, const char* option, const char* value,
                      std::string* message) {
  const size_t length = std::strlen(value);
  if (length == 0) {
    *message = std::string(option) + " takes a picture file, not \"\"";
    return false;
  }
  if (length >= CUSTOM_IMAGE_PATH_SIZE) {
    *message = std::string(option) + ": the picture's path is longer than " +
               std::to_string(CUSTOM_IMAGE_PATH_SIZE - 1) + " characters";
    return false;
  }
  std::memcpy(settings.customImagePath, value, length + 1);
  return true;
}

// A built-in background by name, "picture" for the file --picture names, or else (as older
// command lines give it) the path of a picture file.
bool ApplyTexture(void* target, const char* value, std::string* message) {
  EffectSettings& settings = *static_cast<EffectSettings*>(target);
  for (const TextureName& texture : TEXTURE_NAMES) {
    if (SameNameIgnoringCase(value, texture.name)) {
      settings.textureMode = texture.mode;
      return true;
    }
  }
  if (value[0] == '\0') {
    *message = "--texture takes chromify, sky, white, desktop or picture, not \"\"";
    return false;
  }
  if (!StorePicturePath(settings, "--texture", value, message)) {
    return false;
  }
  settings.textureMode = TextureCustom;
  return true;
}

// The picture file, shown while --texture is picture; an empty value names none.
bool ApplyPicture(void* target, const char* value, std::string* message) {
  EffectSettings& settings = *static_cast<EffectSettings*>(target);
  if (value[0] == '\0') {
    settings.customImagePath[0] = '\0';
    return true;
  }
  return StorePicturePath(settings, "--picture", value, message);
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

// A whole number in hundredths or other parts, for the settings program's integer controls.
EffectOption Scaled(const char* name, const char* help, const char* defaultText, double low,
                    double high, double scale, float* target) {
  EffectOption option{name, EffectOptionKind::ScaledInteger, "N", help, defaultText};
  option.low = low;
  option.high = high;
  option.scale = scale;
  option.number = target;
  return option;
}

// The stored colours: read so that older command lines still run, used by no drawing.
EffectOption KeptColour(const char* name, const char* defaultText, int32_t* target) {
  EffectOption option{name, EffectOptionKind::Colour, "COLOUR", "", defaultText};
  option.integer = target;
  option.withoutEffect = true;
  return option;
}

EffectOption Texture(EffectSettings& settings) {
  EffectOption option{"texture", EffectOptionKind::Custom, "chromify|sky|white|desktop|picture",
                      "what the surface reflects or shows; picture is the file of --picture",
                      "chromify"};
  option.target = &settings;
  option.apply = ApplyTexture;
  return option;
}

EffectOption Picture(EffectSettings& settings) {
  EffectOption option{"picture", EffectOptionKind::Custom, "FILE",
                      "a PNG or JPEG picture, shown with --texture picture", ""};
  option.target = &settings;
  option.apply = ApplyPicture;
  return option;
}

constexpr double LARGEST_ANGLE = 360;
constexpr double LONGEST_TIME = 1000;

} // namespace

LiquidOptions::LiquidOptions(EffectSettings& s)
    : options_{
          Number("complexity", "grid columns across the surface", "100", 20, 640, &s.complexity),
          Number("speed", "speed of the waves", "0.8", 0.1, 3.0, &s.speedScaling),
          Scaled("speed-percent", "the same in hundredths", "80", 10, 300, 100, &s.speedScaling),
          Integer("drips", "most drips at once", "3", 0, MAX_DRIPS_LIMIT, &s.maxDrips),
          Number("wave-height", "height of the waves", "5", 0, 20, &s.waveHeight),
          Texture(s),
          Picture(s),
          Switch("color-tweak", "tint each drip's rings with a hue of its own, chosen at random",
                 "on", &s.colorTweakEnabled),
          KeptColour("min-color", "#000000", &s.minColor),
          KeptColour("max-color", "#ffffff", &s.maxColor),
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
          Scaled("zoom-hundredths", "the same in hundredths", "78", 1, 1000, 10, &s.zoomAmplitude),
          Number("zoom-time", "period of the zoom, 0 for a fixed zoom", "0", 0, LONGEST_TIME,
                 &s.zoomTime),
      } {}
