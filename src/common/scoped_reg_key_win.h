// An open registry key that closes itself.
#pragma once

#include <windows.h>

class ScopedRegKey {
public:
  ScopedRegKey() = default;
  ~ScopedRegKey() {
    if (key_)
      RegCloseKey(key_);
  }
  ScopedRegKey(const ScopedRegKey&) = delete;
  ScopedRegKey& operator=(const ScopedRegKey&) = delete;

  [[nodiscard]] bool Open(HKEY root, const char* path, REGSAM access) {
    return RegOpenKeyExA(root, path, 0, access, &key_) == ERROR_SUCCESS;
  }
  // Opens the key, making it (and the keys above it) when it is missing.
  [[nodiscard]] bool Create(HKEY root, const char* path, REGSAM access) {
    return RegCreateKeyExA(root, path, 0, nullptr, 0, access, nullptr, &key_, nullptr) ==
           ERROR_SUCCESS;
  }
  HKEY Get() const { return key_; }

private:
  HKEY key_ = nullptr;
};
