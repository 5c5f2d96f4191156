// The probes' registry commands, on the Win32 registry calls.
#include "support/registry_commands_win.h"

#include <windows.h>
// shellapi.h needs the types of windows.h.
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/scoped_reg_key_win.h"

namespace {

constexpr DWORD TEXT_SIZE = 32768;
constexpr DWORD NAME_SIZE = 16384;
constexpr DWORD KEY_NAME_SIZE = 256;

// "HKCU\Path" or "HKLM\Path" as the root key and the path below it.
bool SplitRoot(const char* path, HKEY* root, const char** rest) {
  if (std::strncmp(path, "HKCU\\", 5) == 0) {
    *root = HKEY_CURRENT_USER;
  } else if (std::strncmp(path, "HKLM\\", 5) == 0) {
    *root = HKEY_LOCAL_MACHINE;
  } else {
    return false;
  }
  *rest = path + 5;
  return true;
}

// Opens "HKCU\Path" or "HKLM\Path" in the 64-bit view, making it first when create is set.
bool OpenKey(ScopedRegKey& key, const char* path, REGSAM access, bool create) {
  HKEY root = nullptr;
  const char* rest = nullptr;
  if (!SplitRoot(path, &root, &rest))
    return false;
  access |= KEY_WOW64_64KEY;
  return create ? key.Create(root, rest, access) : key.Open(root, rest, access);
}

int ExitOf(LSTATUS status) {
  return status == ERROR_SUCCESS ? 0 : 1;
}

void PrintHex(const BYTE* data, DWORD size) {
  for (DWORD k = 0; k < size; ++k)
    std::printf("%02x", data[k]);
}

bool ReadHex(const char* text, std::vector<BYTE>* bytes) {
  const size_t length = std::strlen(text);
  if (length % 2 != 0)
    return false;
  for (size_t k = 0; k < length; k += 2) {
    char pair[3] = {text[k], text[k + 1], '\0'};
    char* end = nullptr;
    const unsigned long value = std::strtoul(pair, &end, 16);
    if (*end != '\0')
      return false;
    bytes->push_back(static_cast<BYTE>(value));
  }
  return true;
}

int Get(const char* path, const char* name) {
  ScopedRegKey key;
  if (!OpenKey(key, path, KEY_QUERY_VALUE, false))
    return 1;
  char data[TEXT_SIZE] = {};
  DWORD size = sizeof data - 1;
  DWORD type = 0;
  if (RegQueryValueExA(key.Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size) !=
      ERROR_SUCCESS)
    return 1;
  if (type == REG_DWORD) {
    DWORD number = 0;
    std::memcpy(&number, data, sizeof number);
    std::printf("dword %lu\n", number);
  } else if (type == REG_SZ || type == REG_EXPAND_SZ) {
    std::printf("sz %s\n", data);
  } else if (type == REG_MULTI_SZ) {
    // Empty strings count: a pending rename to nothing is a deletion.
    std::printf("multi ");
    for (DWORD offset = 0; offset + 1 < size; offset += std::strlen(data + offset) + 1)
      std::printf("%s|", data + offset);
    std::printf("\n");
  } else if (type == REG_BINARY && size == sizeof(float)) {
    float real = 0;
    std::memcpy(&real, data, sizeof real);
    std::printf("float %.9g\n", static_cast<double>(real));
  } else {
    std::printf("type %lu\n", type);
  }
  return 0;
}

// The text of argument `index` of the command line as Unicode.
LSTATUS SetText(HKEY key, const char* name, int index) {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  LSTATUS status = ERROR_BAD_ARGUMENTS;
  if (arguments && index < count) {
    const std::wstring wideName(name, name + std::strlen(name));
    status = RegSetValueExW(key, wideName.c_str(), 0, REG_SZ,
                            reinterpret_cast<const BYTE*>(arguments[index]),
                            static_cast<DWORD>((wcslen(arguments[index]) + 1) * sizeof(wchar_t)));
  }
  LocalFree(arguments);
  return status;
}

// argv[textIndex] is the value: "set KEY NAME KIND VALUE".
int Set(char** argv, int textIndex) {
  const char* path = argv[2];
  const char* name = argv[3];
  const char* kind = argv[4];
  const char* value = argv[textIndex];
  ScopedRegKey key;
  if (!OpenKey(key, path, KEY_SET_VALUE, true))
    return 1;
  if (std::strcmp(kind, "dword") == 0) {
    const DWORD number = static_cast<DWORD>(std::strtoull(value, nullptr, 0));
    return ExitOf(RegSetValueExA(key.Get(), name, 0, REG_DWORD,
                                 reinterpret_cast<const BYTE*>(&number), sizeof number));
  }
  if (std::strcmp(kind, "float") == 0) {
    const float number = std::strtof(value, nullptr);
    return ExitOf(RegSetValueExA(key.Get(), name, 0, REG_BINARY,
                                 reinterpret_cast<const BYTE*>(&number), sizeof number));
  }
  if (std::strcmp(kind, "sz") == 0)
    return ExitOf(SetText(key.Get(), name, textIndex));
  return 1;
}

int Seed(const char* path, const char* name, const char* type, const char* hex) {
  std::vector<BYTE> bytes;
  if (!ReadHex(hex, &bytes))
    return 1;
  ScopedRegKey key;
  if (!OpenKey(key, path, KEY_SET_VALUE, true))
    return 1;
  return ExitOf(RegSetValueExA(key.Get(), name, 0,
                               static_cast<DWORD>(std::strtoul(type, nullptr, 0)), bytes.data(),
                               static_cast<DWORD>(bytes.size())));
}

int Dump(const char* path) {
  ScopedRegKey key;
  if (!OpenKey(key, path, KEY_QUERY_VALUE, false))
    return 1;
  std::vector<char> name(NAME_SIZE);
  std::vector<BYTE> data(TEXT_SIZE);
  for (DWORD index = 0;; ++index) {
    DWORD nameSize = static_cast<DWORD>(name.size());
    DWORD dataSize = static_cast<DWORD>(data.size());
    DWORD type = 0;
    const LSTATUS status = RegEnumValueA(key.Get(), index, name.data(), &nameSize, nullptr, &type,
                                         data.data(), &dataSize);
    if (status == ERROR_NO_MORE_ITEMS)
      return 0;
    if (status != ERROR_SUCCESS)
      return 1;
    std::printf("%lu ", type);
    PrintHex(data.data(), dataSize);
    std::printf(" %s\n", name.data());
  }
}

int Remove(const char* path) {
  HKEY root = nullptr;
  const char* rest = nullptr;
  if (!SplitRoot(path, &root, &rest))
    return 1;
  const LSTATUS status = RegDeleteTreeA(root, rest);
  if (status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND)
    return 0;
  std::fprintf(stderr, "%s could not be deleted (error %ld)\n", path, static_cast<long>(status));
  return 1;
}

int Has(const char* path) {
  ScopedRegKey key;
  return OpenKey(key, path, KEY_READ, false) ? 0 : 1;
}

int Count(const char* path, const char* name, const char* text) {
  ScopedRegKey key;
  if (!OpenKey(key, path, KEY_READ, false))
    return 1;
  int found = 0;
  char subkey[KEY_NAME_SIZE] = {};
  for (DWORD index = 0;; ++index) {
    DWORD size = sizeof subkey;
    if (RegEnumKeyExA(key.Get(), index, subkey, &size, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS)
      break;
    char data[TEXT_SIZE] = {};
    DWORD dataSize = sizeof data - 1;
    if (RegGetValueA(key.Get(), subkey, name, RRF_RT_REG_SZ, nullptr, data, &dataSize) ==
            ERROR_SUCCESS &&
        std::strcmp(data, text) == 0)
      ++found;
  }
  std::printf("%d\n", found);
  return 0;
}

bool Is(int argc, char** argv, const char* command, int arguments) {
  return argc == arguments + 2 && std::strcmp(argv[1], command) == 0;
}

} // namespace

bool RunRegistryCommand(int argc, char** argv, int* exitCode) {
  if (Is(argc, argv, "get", 2))
    *exitCode = Get(argv[2], argv[3]);
  else if (Is(argc, argv, "set", 4))
    *exitCode = Set(argv, 5);
  else if (Is(argc, argv, "seed", 4))
    *exitCode = Seed(argv[2], argv[3], argv[4], argv[5]);
  else if (Is(argc, argv, "dump", 1))
    *exitCode = Dump(argv[2]);
  else if (Is(argc, argv, "remove", 1))
    *exitCode = Remove(argv[2]);
  else if (Is(argc, argv, "has", 1))
    *exitCode = Has(argv[2]);
  else if (Is(argc, argv, "count", 3))
    *exitCode = Count(argv[2], argv[3], argv[4]);
  else
    return false;
  return true;
}
