// A short folder of the test process's own at the top of drive C:.
#include "support/short_path_win.h"

#include <windows.h>

#include <vector>

namespace {

constexpr ULONGLONG REMOVE_DEADLINE_MS = 5000;
constexpr DWORD REMOVE_RETRY_MS = 10;

// Deletes the files in the folder; false when one of them could not be deleted.
bool DeleteFilesIn(const std::string& folder) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE)
    return true;
  bool all = true;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      all = DeleteFileA((folder + "\\" + found.cFileName).c_str()) && all;
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return all;
}

} // namespace

std::wstring ProgramFolder() {
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0)
      return L"";
    if (length < path.size()) {
      const std::wstring whole(path.data(), length);
      const size_t slash = whole.find_last_of(L'\\');
      return slash == std::wstring::npos ? L"" : whole.substr(0, slash);
    }
    path.resize(path.size() * 2);
  }
}

std::string ShortFolder() {
  const std::string folder = "C:\\mn" + std::to_string(GetCurrentProcessId());
  CreateDirectoryA(folder.c_str(), nullptr);
  return folder;
}

std::string ShortCopyOfProgram(const char* name) {
  const std::string to = ShortFolder() + "\\" + name;
  // The prefix lifts MAX_PATH off the source, which lies as deep as the build tree.
  std::wstring from = L"\\\\?\\" + ProgramFolder() + L"\\";
  for (const char* c = name; *c; ++c)
    from += static_cast<wchar_t>(*c);
  const std::wstring toWide(to.begin(), to.end());
  return CopyFileW(from.c_str(), toWide.c_str(), FALSE) ? to : "";
}

void RemoveShortFolder() {
  const std::string folder = "C:\\mn" + std::to_string(GetCurrentProcessId());
  const ULONGLONG start = GetTickCount64();
  while (!DeleteFilesIn(folder) && GetTickCount64() - start < REMOVE_DEADLINE_MS)
    Sleep(REMOVE_RETRY_MS);
  RemoveDirectoryA(folder.c_str());
}
