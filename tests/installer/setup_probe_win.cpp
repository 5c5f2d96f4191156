// A small helper the setup tests run inside their Wine prefix: it runs a program and waits for
// every process it starts (the uninstaller hands over to a copy of itself and returns at once),
// reads shortcuts, and reads and writes the registry. Keys are written "HKCU\Path" or
// "HKLM\Path" and always opened in the 64-bit view. Commands:
//   run PROGRAM ARGS...       runs PROGRAM, waits until it and all its children have ended,
//                             and prints PROGRAM's exit code (whole: Wine would pass on only
//                             its low byte); exit 125 when it cannot start or does not end
//   shortcut LINK             prints the target, the arguments and the icon of LINK, a line each
//   get KEY NAME              prints a value: "sz TEXT", "dword N" or "multi A|B|"; exit 1
//                             when absent
//   set KEY NAME sz|dword V   writes a value, making the key when needed
//   delete KEY NAME           deletes a value
//   has KEY                   exit 0 when the key exists, 1 when not
//   count KEY NAME TEXT       prints how many subkeys of KEY hold TEXT in their value NAME
//   checkbox CAPTION TEXT     prints 1 or 0: whether the check box TEXT in a window CAPTION
//                             is checked; exit 1 while there is no such box
//   click CAPTION TEXT        clicks the button TEXT ("&" marks ignored) in a window CAPTION;
//                             exit 1 while there is no such button, visible and enabled
#include <objbase.h>
#include <shlobj.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int CANNOT_START = 125;
constexpr DWORD RUN_LIMIT_MS = 120000;
constexpr DWORD RUN_POLL_MS = 50;
constexpr DWORD TEXT_SIZE = 32768;
constexpr DWORD KEY_NAME_SIZE = 256;

// Owns a registry key handle.
class ScopedRegKey {
public:
  ScopedRegKey() = default;
  ScopedRegKey(const ScopedRegKey&) = delete;
  ScopedRegKey& operator=(const ScopedRegKey&) = delete;
  ~ScopedRegKey() {
    if (key_)
      RegCloseKey(key_);
  }
  [[nodiscard]] bool Open(const char* path, REGSAM access, bool create) {
    HKEY root = nullptr;
    const char* rest = nullptr;
    if (std::strncmp(path, "HKCU\\", 5) == 0) {
      root = HKEY_CURRENT_USER;
      rest = path + 5;
    } else if (std::strncmp(path, "HKLM\\", 5) == 0) {
      root = HKEY_LOCAL_MACHINE;
      rest = path + 5;
    } else {
      return false;
    }
    access |= KEY_WOW64_64KEY;
    const LONG result =
        create ? RegCreateKeyExA(root, rest, 0, nullptr, 0, access, nullptr, &key_, nullptr)
               : RegOpenKeyExA(root, rest, 0, access, &key_);
    return result == ERROR_SUCCESS;
  }
  HKEY get() const { return key_; }

private:
  HKEY key_ = nullptr;
};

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

int Get(const char* path, const char* name) {
  ScopedRegKey key;
  if (!key.Open(path, KEY_QUERY_VALUE, false))
    return 1;
  char data[TEXT_SIZE] = {};
  DWORD size = sizeof data - 1;
  DWORD type = 0;
  if (RegQueryValueExA(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size) !=
      ERROR_SUCCESS)
    return 1;
  if (type == REG_DWORD) {
    DWORD number = 0;
    std::memcpy(&number, data, sizeof number);
    std::printf("dword %lu\n", number);
  } else if (type == REG_SZ || type == REG_EXPAND_SZ) {
    std::printf("sz %s\n", data);
  } else if (type == REG_MULTI_SZ) {
    // The strings one after another, each ended by "|". Empty strings count: a pending
    // rename to nothing is a deletion.
    std::printf("multi ");
    for (DWORD offset = 0; offset + 1 < size; offset += std::strlen(data + offset) + 1)
      std::printf("%s|", data + offset);
    std::printf("\n");
  } else {
    std::printf("type %lu\n", type);
  }
  return 0;
}

int Set(const char* path, const char* name, const char* kind, const char* value) {
  ScopedRegKey key;
  if (!key.Open(path, KEY_SET_VALUE, true))
    return 1;
  LONG result = ERROR_INVALID_PARAMETER;
  if (std::strcmp(kind, "dword") == 0) {
    const DWORD number = static_cast<DWORD>(std::strtoul(value, nullptr, 0));
    result = RegSetValueExA(key.get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                            sizeof number);
  } else if (std::strcmp(kind, "sz") == 0) {
    result = RegSetValueExA(key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                            static_cast<DWORD>(std::strlen(value) + 1));
  }
  return result == ERROR_SUCCESS ? 0 : 1;
}

int Delete(const char* path, const char* name) {
  ScopedRegKey key;
  if (!key.Open(path, KEY_SET_VALUE, false))
    return 1;
  return RegDeleteValueA(key.get(), name) == ERROR_SUCCESS ? 0 : 1;
}

int Has(const char* path) {
  ScopedRegKey key;
  return key.Open(path, KEY_READ, false) ? 0 : 1;
}

int Count(const char* path, const char* name, const char* text) {
  ScopedRegKey key;
  if (!key.Open(path, KEY_READ, false))
    return 1;
  int found = 0;
  char subkey[KEY_NAME_SIZE] = {};
  for (DWORD index = 0;; ++index) {
    DWORD size = sizeof subkey;
    if (RegEnumKeyExA(key.get(), index, subkey, &size, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS)
      break;
    char data[TEXT_SIZE] = {};
    DWORD dataSize = sizeof data - 1;
    if (RegGetValueA(key.get(), subkey, name, RRF_RT_REG_SZ, nullptr, data, &dataSize) ==
            ERROR_SUCCESS &&
        std::strcmp(data, text) == 0)
      ++found;
  }
  std::printf("%d\n", found);
  return 0;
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
  char text[KEY_NAME_SIZE] = {};
  GetWindowTextA(window, text, sizeof text);
  if (!SameText(text, search->text) || !IsWindowVisible(window) || !IsWindowEnabled(window))
    return TRUE;
  search->found = window;
  return FALSE;
}

BOOL CALLBACK SearchTopLevel(HWND window, LPARAM searchAddress) {
  auto* search = reinterpret_cast<ControlSearch*>(searchAddress);
  char caption[KEY_NAME_SIZE] = {};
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
  if (argc >= 3 && std::strcmp(argv[1], "run") == 0)
    return Run(argc - 2, argv + 2);
  if (argc == 3 && std::strcmp(argv[1], "shortcut") == 0)
    return Shortcut(argv[2]);
  if (argc == 4 && std::strcmp(argv[1], "get") == 0)
    return Get(argv[2], argv[3]);
  if (argc == 6 && std::strcmp(argv[1], "set") == 0)
    return Set(argv[2], argv[3], argv[4], argv[5]);
  if (argc == 4 && std::strcmp(argv[1], "delete") == 0)
    return Delete(argv[2], argv[3]);
  if (argc == 3 && std::strcmp(argv[1], "has") == 0)
    return Has(argv[2]);
  if (argc == 5 && std::strcmp(argv[1], "count") == 0)
    return Count(argv[2], argv[3], argv[4]);
  if (argc == 4 && std::strcmp(argv[1], "checkbox") == 0)
    return CheckBox(argv[2], argv[3]);
  if (argc == 4 && std::strcmp(argv[1], "click") == 0)
    return Click(argv[2], argv[3]);
  std::fprintf(stderr,
               "usage: setup_probe run|shortcut|get|set|delete|has|count|checkbox|click ...\n");
  return 2;
}
