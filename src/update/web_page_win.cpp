// Opening web pages on Windows: the shell's "open" verb, or the browser's registered command line.
#include <windows.h>
// shellapi.h needs the types of windows.h.
#include <shellapi.h>

#include <string>

#include "common/scoped_reg_key_win.h"
#include "update/web_page.h"
#include "update/web_query.h"

namespace {

constexpr char BROWSER_COMMAND_KEY[] = "http\\shell\\open\\command";
constexpr char ERROR_CAPTION[] = "Error Opening Web Browser";

// The registered browser's command line; false when it cannot be read or does not fit the
// buffer with its terminator.
bool ReadBrowserCommand(char* command, LONG size) {
  ScopedRegKey key;
  if (!key.Open(HKEY_CLASSES_ROOT, BROWSER_COMMAND_KEY, KEY_QUERY_VALUE))
    return false;
  LONG length = size;
  if (RegQueryValueA(key.Get(), nullptr, command, &length) != ERROR_SUCCESS)
    return false;
  if (length <= 0 || length > size)
    return false;
  if (command[length - 1] != 0) {
    if (length == size)
      return false;
    command[length] = 0;
  }
  return true;
}

bool StartProcess(char* commandLine, bool wait) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process))
    return false;
  if (wait)
    WaitForSingleObject(process.hProcess, INFINITE);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

} // namespace

void OpenWebPage(const char* address, bool browserAndWait) {
  const std::string page = std::string(address ? address : "") + BuildWebQuery();
  if (browserAndWait)
    OpenWithBrowser(page.c_str(), true);
  else
    OpenDocument(page.c_str());
}

bool OpenDocument(const char* address) {
  const HINSTANCE result = ShellExecuteA(nullptr, "open", address, nullptr, nullptr, SW_SHOW);
  if (reinterpret_cast<INT_PTR>(result) > 32)
    return true;
  return OpenWithBrowser(address, false);
}

bool OpenWithBrowser(const char* address, bool wait) {
  char message[BROWSER_MESSAGE_SIZE];
  BuildBrowserMessage(address, message, sizeof message);
  char registered[BROWSER_COMMAND_SIZE] = {};
  char commandLine[BROWSER_COMMAND_SIZE];
  if (ReadBrowserCommand(registered, sizeof registered) &&
      BuildBrowserCommand(registered, address, commandLine, sizeof commandLine) &&
      StartProcess(commandLine, wait))
    return true;
  MessageBoxA(nullptr, message, ERROR_CAPTION, MB_OK);
  return false;
}
