// The screen-saver password calls over a table of the kernel calls they make, so that the library
// and entry names and the freeing of the library can be checked without the real libraries.
#pragma once

#include <windows.h>

#include <cstdint>

struct PasswordCalls {
  BOOL(WINAPI* getVersionEx)(OSVERSIONINFOA* info);
  HMODULE(WINAPI* loadLibrary)(const char* name);
  FARPROC(WINAPI* getProcAddress)(HMODULE library, const char* name);
  BOOL(WINAPI* freeLibrary)(HMODULE library);
};

// The kernel's own calls.
const PasswordCalls& SystemPasswordCalls();

// VerifyPassword and ChangePassword over `calls`.
int32_t VerifyPasswordWith(const PasswordCalls& calls, HWND window);
void ChangePasswordWith(const PasswordCalls& calls, HWND window);
