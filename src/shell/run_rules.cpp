// Decisions of the saver run that need no window.
#include "shell/run_rules.h"

#include <cstring>

bool LoopShouldWait(bool notReady, bool suspended, int32_t stopWhenMonitorOff) {
  return notReady || (suspended && stopWhenMonitorOff != 0);
}

bool IsBrowserWindowTitle(const char* title) {
  if (std::strstr(title, " - Netscape"))
    return true;
  return std::strstr(title, " - Microsoft Internet Explorer") && !std::strstr(title, ":\\");
}
