// The screen-saver password calls: the system's own verification and change routines, looked up
// by name each time they are needed. The NT family verifies by itself, so nothing is asked there.
#include "shell/password_win.h"

#include "common/encoded_text.h"
#include "literals.h"
#include "shell/password.h"

namespace {

using VerifyRoutine = BOOL(WINAPI*)(HWND window);
using ChangeRoutine = DWORD(WINAPI*)(const char* provider, HWND window, DWORD, DWORD);

// The version record as the 9x-era routines expect it: the size field holds 148.
constexpr DWORD VERSION_INFO_SIZE = 148;
static_assert(sizeof(OSVERSIONINFOA) == VERSION_INFO_SIZE);

template <typename Routine> Routine AsRoutine(FARPROC entry) {
  // Through the generic function type, which converts to any other without a warning.
  return reinterpret_cast<Routine>(reinterpret_cast<void (*)()>(entry));
}

bool IsNtFamily(const PasswordCalls& calls) {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = VERSION_INFO_SIZE;
  calls.getVersionEx(&info);
  return info.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

} // namespace

const PasswordCalls& SystemPasswordCalls() {
  static const PasswordCalls calls{GetVersionExA, LoadLibraryA, GetProcAddress, FreeLibrary};
  return calls;
}

int32_t VerifyPasswordWith(const PasswordCalls& calls, HWND window) {
  if (IsNtFamily(calls))
    return 1;
  EncodedText libraryName(literal::PasswordLibrary);
  HMODULE library = calls.loadLibrary(libraryName.Text());
  if (!library)
    return 1;
  EncodedText entryName(literal::VerifyEntry);
  FARPROC entry = calls.getProcAddress(library, entryName.Text());
  const int32_t result = entry ? AsRoutine<VerifyRoutine>(entry)(window) : 1;
  calls.freeLibrary(library);
  return result;
}

void ChangePasswordWith(const PasswordCalls& calls, HWND window) {
  EncodedText libraryName(literal::PasswordChangeLibrary);
  HMODULE library = calls.loadLibrary(libraryName.Text());
  if (!library)
    return;
  EncodedText entryName(literal::ChangeEntry);
  if (FARPROC entry = calls.getProcAddress(library, entryName.Text())) {
    EncodedText provider(literal::PasswordProvider);
    AsRoutine<ChangeRoutine>(entry)(provider.Text(), window, 0, 0);
  }
  calls.freeLibrary(library);
}

int32_t VerifyPassword(NativeWindow window) {
  return VerifyPasswordWith(SystemPasswordCalls(), static_cast<HWND>(window));
}

void ChangePassword(NativeWindow window) {
  ChangePasswordWith(SystemPasswordCalls(), static_cast<HWND>(window));
}
