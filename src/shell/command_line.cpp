// Command-line reading: skip the program name, then one switch letter and its window number.
#include "shell/command_line.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>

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

// Windows writes a window handle as the unsigned decimal of its low 32 bits, and a 64-bit
// process sign-extends those bits back into the handle. Read as atoi reads (white space, a sign,
// digits), with the unsigned 32-bit range whole; a number beyond it is held at its end.
intptr_t WindowNumber(const char* number) {
  const long long value = std::strtoll(number, nullptr, 10);
  const long long held = std::clamp<long long>(value, INT32_MIN, UINT32_MAX);
  return static_cast<intptr_t>(static_cast<int32_t>(static_cast<uint32_t>(held)));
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
  result.window = WindowNumber(number);
  return result;
}

bool IsShellWindowClass(const char* className) {
  // The desktop (Progman, WorkerW), the taskbars, and the Start menu of Windows 7
  // (DV2ControlHost) and of Windows 10 and 11 (a CoreWindow of the shell's experience host).
  static const char* const SHELL_CLASSES[] = {"Progman",        "WorkerW",
                                              "Shell_TrayWnd",  "Shell_SecondaryTrayWnd",
                                              "DV2ControlHost", "Windows.UI.Core.CoreWindow"};
  if (!className)
    return false;
  for (const char* shellClass : SHELL_CLASSES) {
    if (std::strcmp(className, shellClass) == 0)
      return true;
  }
  return false;
}

bool ForegroundWindowOwnsDialog(const ForegroundWindowFacts& facts) {
  return facts.exists && facts.visible && facts.topLevel && !facts.shell;
}
