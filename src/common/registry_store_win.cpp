// The settings store of the Windows program: the registry, through the single-byte A functions.
#include <windows.h>

#include "common/settings_store.h"

namespace {

HKEY ToHkey(NativeKey key) {
  return static_cast<HKEY>(key);
}

class RegistryStore final : public SettingsStore {
public:
  NativeKey OpenKey(NativeKey root, const char* path) override {
    HKEY key = nullptr;
    if (RegOpenKeyExA(ToHkey(root), path, 0, KEY_READ, &key) != ERROR_SUCCESS)
      return nullptr;
    return key;
  }

  NativeKey CreateKey(NativeKey root, const char* path) override {
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExA(ToHkey(root), path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                        &key, &disposition) != ERROR_SUCCESS) {
      return nullptr;
    }
    return key;
  }

  bool QueryValue(NativeKey key, const char* name, void* buffer, uint32_t* size) override {
    DWORD dataSize = *size;
    const LONG status = RegQueryValueExA(ToHkey(key), name, nullptr, nullptr,
                                         static_cast<BYTE*>(buffer), &dataSize);
    *size = dataSize;
    return status == ERROR_SUCCESS;
  }

  bool SetValue(NativeKey key, const char* name, ValueKind kind, const void* data,
                uint32_t size) override {
    return RegSetValueExA(ToHkey(key), name, 0, static_cast<DWORD>(kind),
                          static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
  }

  void CloseKey(NativeKey key) override { RegCloseKey(ToHkey(key)); }
};

} // namespace

SettingsStore& PlatformSettingsStore() {
  static RegistryStore store;
  return store;
}
