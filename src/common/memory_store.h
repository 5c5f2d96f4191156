// A settings store held in memory: the store of builds without a registry, and the store tests
// point the program at. It behaves as the registry does where the settings can tell: key paths
// and value names ignore case, keys opened for reading cannot write and keys opened for writing
// cannot read, and a query into a buffer too small for the value reads nothing.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/settings_store.h"

class MemoryStore final : public SettingsStore {
public:
  struct StoredValue {
    ValueKind kind;
    std::vector<uint8_t> bytes;
  };

  NativeKey OpenKey(NativeKey root, const char* path) override;
  NativeKey CreateKey(NativeKey root, const char* path) override;
  bool QueryValue(NativeKey key, const char* name, void* buffer, uint32_t* size) override;
  bool SetValue(NativeKey key, const char* name, ValueKind kind, const void* data,
                uint32_t size) override;
  void CloseKey(NativeKey key) override;

  // Inspection for tests: a value (null when missing), the names of a key's values in sorted
  // order (empty when the key is missing), and the number of keys not yet closed.
  const StoredValue* Find(NativeKey root, const char* path, const char* name) const;
  std::vector<std::string> ValueNames(NativeKey root, const char* path) const;
  size_t OpenKeyCount() const { return openKeys_.size(); }

  // While set, keys can be neither created nor opened for writing, as in a locked-down registry.
  bool denyWrites = false;

private:
  using ValueMap = std::map<std::string, StoredValue>;
  struct OpenedKey {
    std::string path;
    bool writable;
  };

  NativeKey Remember(std::string path, bool writable);
  const OpenedKey* Opened(NativeKey key) const;

  std::map<std::string, ValueMap> keys_;
  std::map<uintptr_t, OpenedKey> openKeys_;
  uintptr_t nextHandle_ = 1;
};
