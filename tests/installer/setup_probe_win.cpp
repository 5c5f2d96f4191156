// A small helper the setup tests run inside their Wine prefix: it runs a program and waits for
// every process it starts (the uninstaller hands over to a copy of itself and returns at once),
// reads shortcuts, reads and writes the registry, and reads and clicks the setup's controls.
// Commands:
//   run PROGRAM ARGS...       runs PROGRAM, waits until it and all its children have ended,
//                             and prints PROGRAM's exit code (whole: Wine would pass on only
//                             its low byte); exit 125 when it cannot start or does not end
//   shortcut LINK             prints the target, the arguments and the icon of LINK, a line each
//   checkbox CAPTION TEXT     prints 1 or 0: whether the check box TEXT in a window CAPTION
//                             is checked; exit 1 while there is no such box
//   click CAPTION TEXT        clicks the button TEXT ("&" marks ignored) in a window CAPTION;
//                             exit 1 while there is no such button, visible and enabled
// and the registry commands of support/registry_commands_win.h.
#include <objbase.h>
#include <shlobj.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/registry_commands_win.h"

namespace {

constexpr int CANNOT_START = 125;
constexpr DWORD RUN_LIMIT_MS = 120000;
constexpr DWORD RUN_POLL_MS = 50;
constexpr DWORD CAPTION_SIZE = 256;

// Owns a kernel handle.
class ScopedHandle {
public:
  explicit ScopedHandle(HANDLE handle) : handle_(handle) {}
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;
  ~ScopedHandle() {
    if (handle_)
      CloseHandle(handle_);
  }
  HANDLE get() const { return handle_; }

private:
  HANDLE handle_;
};

std::string Quoted(const char* argument) {
  return std::string("\"") + argument + "\"";
}

int Run(int count, char** arguments) {
  std::string commandLine = Quoted(arguments[0]);
  for (int i = 1; i < count; ++i)
    commandLine += " " + std::string(arguments[i]);
  ScopedHandle job(CreateJobObjectA(nullptr, nullptr));
  if (!job.get())
    return CANNOT_START;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED,
                      nullptr, nullptr, &startup, &process))
    return CANNOT_START;
  ScopedHandle processHandle(process.hProcess);
  ScopedHandle threadHandle(process.hThread);
  if (!AssignProcessToJobObject(job.get(), process.hProcess)) {
    TerminateProcess(process.hProcess, CANNOT_START);
    return CANNOT_START;
  }
  ResumeThread(process.hThread);
  if (WaitForSingleObject(process.hProcess, RUN_LIMIT_MS) != WAIT_OBJECT_0)
    return CANNOT_START;
  for (DWORD waited = 0; waited < RUN_LIMIT_MS; waited += RUN_POLL_MS) {
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
    if (!QueryInformationJobObject(job.get(), JobObjectBasicAccountingInformation, &accounting,
                                   sizeof accounting, nullptr))
      return CANNOT_START;
    if (accounting.ActiveProcesses == 0)
      break;
    Sleep(RUN_POLL_MS);
  }
  DWORD code = 0;
  if (!GetExitCodeProcess(process.hProcess, &code))
    return CANNOT_START;
  std::printf("%lu\n", code);
  return 0;
}

int Shortcut(const char* path) {
  if (FAILED(CoInitialize(nullptr)))
    return 1;
  int result = 1;
  IShellLinkA* link = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                 reinterpret_cast<void**>(&link)))) {
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
      wchar_t widePath[MAX_PATH] = {};
      MultiByteToWideChar(CP_ACP, 0, path, -1, widePath, MAX_PATH);
      char target[MAX_PATH] = {};
      char arguments[MAX_PATH] = {};
      char icon[MAX_PATH] = {};
      int iconIndex = 0;
      if (SUCCEEDED(file->Load(widePath, STGM_READ)) &&
          SUCCEEDED(link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH)) &&
          SUCCEEDED(link->GetArguments(arguments, MAX_PATH)) &&
          SUCCEEDED(link->GetIconLocation(icon, MAX_PATH, &iconIndex))) {
        std::printf("%s\n%s\n%s,%d\n", target, arguments, icon, iconIndex);
        result = 0;
      }
      file->Release();
    }
    link->Release();
  }
  CoUninitialize();
  return result;
}

// A control found by its text (mnemonic marks ignored) in any top-level window of a caption.
struct ControlSearch {
  const char* caption;
  const char* text;
  HWND found;
};

bool SameText(const char* label, const char* text) {
  for (; *label; ++label) {
    if (*label == '&')
      continue;
    if (*label != *text)
      return false;
    ++text;
  }
  return *text == '\0';
}

BOOL CALLBACK FindControl(HWND window, LPARAM searchAddress) {
  auto* search = reinterpret_cast<ControlSearch*>(searchAddress);
  char text[CAPTION_SIZE] = {};
  GetWindowTextA(window, text, sizeof text);
  if (!SameText(text, search->text) || !IsWindowVisible(window) || !IsWindowEnabled(window))
    return TRUE;
  search->found = window;
  return FALSE;
}

BOOL CALLBACK SearchTopLevel(HWND window, LPARAM searchAddress) {
  auto* search = reinterpret_cast<ControlSearch*>(searchAddress);
  char caption[CAPTION_SIZE] = {};
  GetWindowTextA(window, caption, sizeof caption);
  // Some pages add a blank sub-caption to the title.
  for (size_t length = std::strlen(caption); length > 0 && caption[length - 1] == ' '; --length)
    caption[length - 1] = '\0';
  if (std::strcmp(caption, search->caption) == 0 && IsWindowVisible(window))
    EnumChildWindows(window, FindControl, searchAddress);
  return search->found ? FALSE : TRUE;
}

HWND FindControlByText(const char* caption, const char* text) {
  ControlSearch search{caption, text, nullptr};
  EnumWindows(SearchTopLevel, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

int CheckBox(const char* caption, const char* text) {
  HWND box = FindControlByText(caption, text);
  if (!box)
    return 1;
  std::printf("%d\n", SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0);
  return 0;
}

int Click(const char* caption, const char* text) {
  HWND button = FindControlByText(caption, text);
  return button && PostMessageA(button, BM_CLICK, 0, 0) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
  int exitCode = 0;
  if (RunRegistryCommand(argc, argv, &exitCode))
    return exitCode;
  if (argc >= 3 && std::strcmp(argv[1], "run") == 0)
    return Run(argc - 2, argv + 2);
  if (argc == 3 && std::strcmp(argv[1], "shortcut") == 0)
    return Shortcut(argv[2]);
  if (argc == 4 && std::strcmp(argv[1], "checkbox") == 0)
    return CheckBox(argv[2], argv[3]);
  if (argc == 4 && std::strcmp(argv[1], "click") == 0)
    return Click(argv[2], argv[3]);
  std::fprintf(stderr, "usage: setup_probe run|shortcut|checkbox|click|REGISTRY-COMMAND ...\n");
  return 2;
}
