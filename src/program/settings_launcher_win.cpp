// MeniscusSettings.exe: the target of the Start menu's "Meniscus Settings", and the per-user step
// of the setup program.
//   (no switch)                 starts the saver in the system folder with /c
//   /use                        makes Meniscus the current user's screen saver, remembering the
//                               one it replaces
//   /restore [/removesettings]  gives that one back if Meniscus is still chosen, and forgets it;
//                               with /removesettings the settings go too
// Windows opens a shortcut through its target's file type, and the .scr type's open command
// ("%1" /S) drops the shortcut's arguments, so a shortcut to the saver itself would start it full
// screen; unlike rundll32's desk.cpl,InstallScreenSaver, this leaves the current saver as it is.
// The elevated setup program never writes a user's values: an administrator's password typed in
// for a standard user runs it as the administrator, whose HKEY_CURRENT_USER it would change. It
// starts /use and /restore through the shell, which runs them as the signed-in user.
#include <windows.h>
// shlwapi.h needs the types of windows.h.
#include <shlwapi.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr char SAVER_NAME[] = "Meniscus.scr";
constexpr char CAPTION[] = "Meniscus Settings";
constexpr DWORD PATH_SIZE = 2 * MAX_PATH;
constexpr char DESKTOP_KEY[] = "Control Panel\\Desktop";
constexpr char SAVER_VALUE[] = "SCRNSAVE.EXE";
constexpr char ACTIVE_VALUE[] = "ScreenSaveActive";
constexpr char PRODUCT_KEY[] = "Software\\Meniscus";
constexpr char SETTINGS_KEY[] = "Software\\Meniscus\\Screen Saver";
// The user's screen saver before Meniscus, given back by /restore.
constexpr char SETUP_KEY[] = "Software\\Meniscus\\Setup";
constexpr char PREVIOUS_SAVER_VALUE[] = "PreviousScreenSaver";
constexpr char PREVIOUS_ACTIVE_VALUE[] = "PreviousScreenSaveActive";

// The saver's path in the system folder; false when it does not fit.
bool SaverPath(char* path, DWORD size) {
  char folder[MAX_PATH] = {};
  const UINT length = GetSystemDirectoryA(folder, sizeof folder);
  if (length == 0 || length >= sizeof folder)
    return false;
  const int written = std::snprintf(path, size, "%s\\%s", folder, SAVER_NAME);
  return written > 0 && static_cast<DWORD>(written) < size;
}

bool StartSettings() {
  char path[PATH_SIZE] = {};
  char commandLine[PATH_SIZE + 8] = {};
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!SaverPath(path, sizeof path))
    return false;
  std::snprintf(commandLine, sizeof commandLine, "\"%s\" /c", path);
  if (!CreateProcessA(path, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process))
    return false;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

// A text value of the current user; false (and "") when it is absent or too long.
bool ReadText(const char* key, const char* name, char* text, DWORD size) {
  text[0] = '\0';
  DWORD length = size;
  const bool read = RegGetValueA(HKEY_CURRENT_USER, key, name, RRF_RT_REG_SZ, nullptr, text,
                                 &length) == ERROR_SUCCESS;
  if (!read)
    text[0] = '\0';
  return read;
}

void WriteText(const char* key, const char* name, const char* text) {
  RegSetKeyValueA(HKEY_CURRENT_USER, key, name, REG_SZ, text,
                  static_cast<DWORD>(std::strlen(text) + 1));
}

// The file name of a path, case ignored, is Meniscus.scr.
bool NamesMeniscus(const char* path) {
  const char* name = std::strrchr(path, '\\');
  return lstrcmpiA(name ? name + 1 : path, SAVER_NAME) == 0;
}

// Switches the screen saver on or off and tells the running system, as the control panel does.
void SetSaverActive(const char* active) {
  SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, std::strcmp(active, "1") == 0 ? TRUE : FALSE,
                        nullptr, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
  WriteText(DESKTOP_KEY, ACTIVE_VALUE, active);
}

// A repeated /use keeps the first remembered saver: the current one is then Meniscus itself.
bool UseMeniscus() {
  char path[PATH_SIZE] = {};
  char shortPath[PATH_SIZE] = {};
  if (!SaverPath(path, sizeof path))
    return false;
  char current[PATH_SIZE] = {};
  char previous[PATH_SIZE] = {};
  ReadText(DESKTOP_KEY, SAVER_VALUE, current, sizeof current);
  const bool remembered = ReadText(SETUP_KEY, PREVIOUS_SAVER_VALUE, previous, sizeof previous);
  if (!NamesMeniscus(current) || !remembered) {
    char active[16] = {};
    ReadText(DESKTOP_KEY, ACTIVE_VALUE, active, sizeof active);
    // Meniscus was chosen by hand already: after an uninstall, no screen saver is left.
    WriteText(SETUP_KEY, PREVIOUS_SAVER_VALUE, NamesMeniscus(current) ? "" : current);
    WriteText(SETUP_KEY, PREVIOUS_ACTIVE_VALUE, active);
  }
  // The short form, as the screen saver settings of Windows write it.
  const DWORD length = GetShortPathNameA(path, shortPath, sizeof shortPath);
  WriteText(DESKTOP_KEY, SAVER_VALUE, length > 0 && length < sizeof shortPath ? shortPath : path);
  SetSaverActive("1");
  return true;
}

// Gives back the saver Meniscus replaced, unless the user has chosen another since.
void RestoreSaver(bool removeSettings) {
  char previous[PATH_SIZE] = {};
  char current[PATH_SIZE] = {};
  char active[16] = {};
  if (ReadText(SETUP_KEY, PREVIOUS_SAVER_VALUE, previous, sizeof previous) &&
      ReadText(DESKTOP_KEY, SAVER_VALUE, current, sizeof current) && NamesMeniscus(current)) {
    ReadText(SETUP_KEY, PREVIOUS_ACTIVE_VALUE, active, sizeof active);
    if (previous[0] == '\0')
      RegDeleteKeyValueA(HKEY_CURRENT_USER, DESKTOP_KEY, SAVER_VALUE);
    else
      WriteText(DESKTOP_KEY, SAVER_VALUE, previous);
    SetSaverActive(active[0] ? active : "0");
  }
  RegDeleteKeyA(HKEY_CURRENT_USER, SETUP_KEY);
  if (removeSettings)
    RegDeleteKeyA(HKEY_CURRENT_USER, SETTINGS_KEY);
  // The product's key goes once it is empty; RegDeleteKey refuses a key with subkeys.
  RegDeleteKeyA(HKEY_CURRENT_USER, PRODUCT_KEY);
}

// True when the command line holds the switch as a word of its own, case ignored.
bool HasSwitch(const char* commandLine, const char* name) {
  const size_t length = std::strlen(name);
  for (const char* p = commandLine; (p = StrStrIA(p, name)) != nullptr; p += length) {
    const bool starts = p == commandLine || p[-1] == ' ';
    const bool ends = p[length] == '\0' || p[length] == ' ';
    if (starts && ends)
      return true;
  }
  return false;
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
  if (HasSwitch(commandLine, "/use"))
    return UseMeniscus() ? 0 : 1;
  if (HasSwitch(commandLine, "/restore")) {
    RestoreSaver(HasSwitch(commandLine, "/removesettings"));
    return 0;
  }
  if (!StartSettings()) {
    MessageBoxA(nullptr, "Meniscus.scr could not be started from the system folder.", CAPTION,
                MB_ICONWARNING | MB_OK);
    return 1;
  }
  return 0;
}
