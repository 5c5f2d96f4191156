// The settings dialog's texts and version decisions, free of any window.
#include "config/dialog_text.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

float ParseVersionText(const char* text, const char* format) {
  if (!text || text[0] == '\0')
    return 0.0f;
  float version = 0.0f;
  if (std::sscanf(text + 1, format, &version) != 1)
    return 0.0f;
  return version;
}

bool ShouldPromptForVersion(float latest, float prompted, float program) {
  return prompted < latest && program < latest;
}

bool ShowsNewVersionNotice(float latest, float program) {
  return program < latest;
}

std::string BuildAboutText(const std::string& productLine, const std::string& separator,
                           const std::string& shortText, const std::string& title,
                           const std::string& longText) {
  return productLine + separator + shortText + separator + separator + title + longText;
}

std::string FormatTrailer(const char* trailerTemplate, const char* productLine,
                          const std::tm& when) {
  char trailer[TRAILER_SIZE] = {};
  std::snprintf(trailer, sizeof trailer, trailerTemplate, productLine, when.tm_year + 1900,
                when.tm_mon + 1, when.tm_mday, when.tm_hour, when.tm_min);
  return trailer;
}

const char* FileNameAfterLastBackslash(const char* path) {
  const char* backslash = path ? std::strrchr(path, '\\') : nullptr;
  return backslash ? backslash + 1 : nullptr;
}

bool ParseNumberField(const char* text, float* value) {
  if (!text)
    return false;
  char* end = nullptr;
  const double number = std::strtod(text, &end);
  if (end == text)
    return false;
  while (std::isspace(static_cast<unsigned char>(*end)))
    ++end;
  if (*end != '\0' || !std::isfinite(number) || std::fabs(number) > MOVEMENT_NUMBER_LIMIT)
    return false;
  *value = static_cast<float>(number);
  return true;
}

std::string FormatNumberField(float value) {
  char text[NUMBER_FIELD_SIZE];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}
