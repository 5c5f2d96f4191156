// The in-memory settings store.
#include "common/memory_store.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

std::string Lowered(const char* text) {
  std::string lowered(text ? text : "");
  for (char& c : lowered)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lowered;
}

// One name for a key whatever the case of its path and the backslashes at its ends.
std::string KeyName(NativeKey root, const char* path) {
  std::string lowered = Lowered(path);
  const size_t first = lowered.find_first_not_of('\\');
  const size_t last = lowered.find_last_not_of('\\');
  lowered = first == std::string::npos ? "" : lowered.substr(first, last - first + 1);
  char rootName[24];
  std::snprintf(rootName, sizeof rootName, "%jx",
                static_cast<uintmax_t>(reinterpret_cast<uintptr_t>(root)));
  return lowered.empty() ? rootName : std::string(rootName) + "\\" + lowered;
}

} // namespace

NativeKey MemoryStore::OpenKey(NativeKey root, const char* path) {
  std::string name = KeyName(root, path);
  if (keys_.count(name) == 0)
    return nullptr;
  return Remember(std::move(name), false);
}

NativeKey MemoryStore::CreateKey(NativeKey root, const char* path) {
  if (denyWrites)
    return nullptr;
  std::string name = KeyName(root, path);
  for (size_t slash = name.find('\\'); slash != std::string::npos;
       slash = name.find('\\', slash + 1)) {
    keys_[name.substr(0, slash)];
  }
  keys_[name];
  return Remember(std::move(name), true);
}

bool MemoryStore::QueryValue(NativeKey key, const char* name, void* buffer, uint32_t* size) {
  const OpenedKey* opened = Opened(key);
  if (!opened || opened->writable || !size)
    return false;
  const ValueMap& values = keys_[opened->path];
  const auto found = values.find(Lowered(name));
  if (found == values.end())
    return false;
  const std::vector<uint8_t>& bytes = found->second.bytes;
  const uint32_t capacity = *size;
  *size = static_cast<uint32_t>(bytes.size());
  if (!buffer)
    return true;
  if (bytes.size() > capacity)
    return false;
  if (!bytes.empty())
    std::memcpy(buffer, bytes.data(), bytes.size());
  return true;
}

bool MemoryStore::SetValue(NativeKey key, const char* name, ValueKind kind, const void* data,
                           uint32_t size) {
  const OpenedKey* opened = Opened(key);
  if (!opened || !opened->writable || (size > 0 && !data))
    return false;
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  keys_[opened->path][Lowered(name)] = StoredValue{kind, std::vector<uint8_t>(bytes, bytes + size)};
  return true;
}

void MemoryStore::CloseKey(NativeKey key) {
  openKeys_.erase(reinterpret_cast<uintptr_t>(key));
}

const MemoryStore::StoredValue* MemoryStore::Find(NativeKey root, const char* path,
                                                  const char* name) const {
  const auto key = keys_.find(KeyName(root, path));
  if (key == keys_.end())
    return nullptr;
  const auto value = key->second.find(Lowered(name));
  return value == key->second.end() ? nullptr : &value->second;
}

std::vector<std::string> MemoryStore::ValueNames(NativeKey root, const char* path) const {
  std::vector<std::string> names;
  const auto key = keys_.find(KeyName(root, path));
  if (key == keys_.end())
    return names;
  for (const auto& value : key->second)
    names.push_back(value.first);
  return names;
}

NativeKey MemoryStore::Remember(std::string path, bool writable) {
  const uintptr_t handle = nextHandle_++;
  openKeys_[handle] = OpenedKey{std::move(path), writable};
  return reinterpret_cast<NativeKey>(handle);
}

const MemoryStore::OpenedKey* MemoryStore::Opened(NativeKey key) const {
  const auto found = openKeys_.find(reinterpret_cast<uintptr_t>(key));
  return found == openKeys_.end() ? nullptr : &found->second;
}
