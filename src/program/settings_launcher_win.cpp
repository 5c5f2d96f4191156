// MeniscusSettings.exe, the target of the Start menu's "Meniscus Settings": it starts the saver in
// the system folder with /c. Windows opens a shortcut through its target's file type, and the
// .scr type's open command ("%1" /S) drops the shortcut's arguments, so a shortcut to the saver
// itself would start it full screen. Unlike rundll32's desk.cpl,InstallScreenSaver, this leaves
// the user's current screen saver as it is.
#include <windows.h>

#include <cstdio>

namespace {

constexpr char SAVER_NAME[] = "Meniscus.scr";
constexpr char CAPTION[] = "Meniscus Settings";
constexpr DWORD COMMAND_LINE_SIZE = 2 * MAX_PATH;

// The saver's command line for its settings dialog; false when the system folder's path does not
// fit.
bool SettingsCommandLine(char* path, DWORD pathSize, char* commandLine, DWORD commandSize) {
  char folder[MAX_PATH] = {};
  const UINT length = GetSystemDirectoryA(folder, sizeof folder);
  if (length == 0 || length >= sizeof folder)
    return false;
  const int pathLength = std::snprintf(path, pathSize, "%s\\%s", folder, SAVER_NAME);
  const int commandLength = std::snprintf(commandLine, commandSize, "\"%s\" /c", path);
  return pathLength > 0 && static_cast<DWORD>(pathLength) < pathSize && commandLength > 0 &&
         static_cast<DWORD>(commandLength) < commandSize;
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  char path[COMMAND_LINE_SIZE] = {};
  char commandLine[COMMAND_LINE_SIZE] = {};
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!SettingsCommandLine(path, sizeof path, commandLine, sizeof commandLine) ||
      !CreateProcessA(path, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    MessageBoxA(nullptr, "Meniscus.scr could not be started from the system folder.", CAPTION,
                MB_ICONWARNING | MB_OK);
    return 1;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return 0;
}
