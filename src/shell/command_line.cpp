// Command-line reading: skip the program name, then one switch letter and its window number.
#include "shell/command_line.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>

namespace {

const char* SkipProgramName(const char* p) {
  if (*p == '"') {
    ++p;
    while (*p && *p != '"')
      ++p;
  } else {
    while (*p && *p != ' ')
      ++p;
  }
  if (*p)
    ++p;
  while (*p == ' ')
    ++p;
  return p;
}

const char* SkipSpacesAndColons(const char* p) {
  while (*p == ' ' || *p == ':')
    ++p;
  return p;
}

} // namespace

CommandLine ParseCommandLine(const char* text) {
  CommandLine result;
  if (!text)
    return result;
  const char* p = SkipProgramName(text);
  if (*p == '-' || *p == '/')
    ++p;
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  if (letter == 'S') {
    result.mode = ModeSaver;
    return result;
  }
  if (letter != 'P' && letter != 'A' && letter != 'C')
    return result;

  result.mode = letter == 'P' ? ModePreview : letter == 'A' ? ModeChangePassword : ModeConfigure;
  const char* number = SkipSpacesAndColons(p + 1);
  if (letter == 'C' && *number == '\0') {
    result.ownerIsForegroundWindow = true;
    return result;
  }
  // atoi's reading, without its undefined behaviour on overflow: window numbers are 32-bit, and
  // a number out of that range is held at its end.
  const long long value = std::strtoll(number, nullptr, 10);
  result.window = static_cast<intptr_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
  return result;
}
