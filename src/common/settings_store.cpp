// Loading and saving single settings by their kind, on whichever store the process uses.
#include "common/settings_store.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

SettingsStore* overrideStore = nullptr;

constexpr uint32_t NUMBER_SIZE = 4;

bool SaveInteger(SettingsStore& store, NativeKey key, const char* name, const int32_t* integer) {
  uint8_t bytes[NUMBER_SIZE];
  const uint32_t value = static_cast<uint32_t>(*integer);
  for (uint32_t i = 0; i < NUMBER_SIZE; ++i)
    bytes[i] = static_cast<uint8_t>(value >> (8 * i));
  store.SetValue(key, name, ValueKind::Integer, bytes, NUMBER_SIZE);
  return true;
}

bool SaveFloat(SettingsStore& store, NativeKey key, const char* name, const float* real) {
  // The bytes of the variable itself, not of its value: the placeholders keep an integer's bit
  // pattern in a float.
  uint8_t bytes[NUMBER_SIZE];
  std::memcpy(bytes, real, NUMBER_SIZE);
  return store.SetValue(key, name, ValueKind::Float, bytes, NUMBER_SIZE);
}

bool SaveText(SettingsStore& store, NativeKey key, const char* name, const char* text,
              uint32_t textSize) {
  const size_t length = strnlen(text, textSize);
  if (length == 0)
    return true;
  // A buffer without a terminator is written without one rather than read past its end.
  const uint32_t size = static_cast<uint32_t>(length < textSize ? length + 1 : length);
  store.SetValue(key, name, ValueKind::Text, text, size);
  return true;
}

bool LoadInteger(SettingsStore& store, NativeKey key, const char* name, int32_t* integer) {
  uint8_t bytes[NUMBER_SIZE] = {};
  uint32_t size = NUMBER_SIZE;
  if (!store.QueryValue(key, name, bytes, &size))
    return false;
  uint32_t value = 0;
  for (uint32_t i = 0; i < NUMBER_SIZE; ++i)
    value |= static_cast<uint32_t>(bytes[i]) << (8 * i);
  *integer = static_cast<int32_t>(value);
  return true;
}

bool LoadFloat(SettingsStore& store, NativeKey key, const char* name, float* real) {
  // Read over a copy of the variable, so that a shorter value replaces only its low bytes and a
  // failed read leaves it whole.
  uint8_t bytes[NUMBER_SIZE];
  std::memcpy(bytes, real, NUMBER_SIZE);
  uint32_t size = NUMBER_SIZE;
  if (!store.QueryValue(key, name, bytes, &size))
    return false;
  std::memcpy(real, bytes, NUMBER_SIZE);
  return true;
}

// The stored bytes of a text as a terminated text within textSize, or false when they do not end
// in a terminator and leave no room to add one. The registry does not promise the terminator.
bool TerminateText(std::vector<char>& bytes, uint32_t size) {
  if (std::memchr(bytes.data(), '\0', size) != nullptr)
    return true;
  if (size >= bytes.size())
    return false;
  bytes[size] = '\0';
  return true;
}

bool LoadText(SettingsStore& store, NativeKey key, const char* name, char* text,
              uint32_t textSize) {
  if (textSize == 0)
    return false;
  std::vector<char> bytes(text, text + textSize);
  uint32_t size = textSize;
  if (!store.QueryValue(key, name, bytes.data(), &size) || size > textSize)
    return false;
  if (!TerminateText(bytes, size))
    return false;
  std::memcpy(text, bytes.data(), textSize);
  return true;
}

bool SaveValue(SettingsStore& store, NativeKey key, const char* name, const int32_t* integer,
               const float* real, const char* text, uint32_t textSize) {
  if (integer)
    return SaveInteger(store, key, name, integer);
  if (real)
    return SaveFloat(store, key, name, real);
  if (text)
    return SaveText(store, key, name, text, textSize);
  return true;
}

bool LoadValue(SettingsStore& store, NativeKey key, const char* name, int32_t* integer, float* real,
               char* text, uint32_t textSize) {
  if (integer)
    return LoadInteger(store, key, name, integer);
  if (real)
    return LoadFloat(store, key, name, real);
  if (text)
    return LoadText(store, key, name, text, textSize);
  return true;
}

} // namespace

SettingsStore& ActiveSettingsStore() {
  return overrideStore ? *overrideStore : PlatformSettingsStore();
}

ScopedStoreOverride::ScopedStoreOverride(SettingsStore& store) : previous_(overrideStore) {
  overrideStore = &store;
}

ScopedStoreOverride::~ScopedStoreOverride() {
  overrideStore = previous_;
}

ScopedSettingsKey::~ScopedSettingsKey() {
  Close();
}

bool ScopedSettingsKey::Open(NativeKey root, const char* path) {
  Close();
  store_ = &ActiveSettingsStore();
  key_ = store_->OpenKey(root, path);
  return key_ != nullptr;
}

bool ScopedSettingsKey::Create(NativeKey root, const char* path) {
  Close();
  store_ = &ActiveSettingsStore();
  key_ = store_->CreateKey(root, path);
  return key_ != nullptr;
}

void ScopedSettingsKey::Close() {
  if (key_)
    store_->CloseKey(key_);
  key_ = nullptr;
}

std::string ValueName(int32_t group, int32_t index) {
  char name[VALUE_NAME_SIZE];
  std::snprintf(name, sizeof name, "%03d_%03d", group, index);
  return name;
}

bool BindValue(bool save, NativeKey key, int32_t group, int32_t index, int32_t* integer,
               float* real, char* text, uint32_t textSize) {
  SettingsStore& store = ActiveSettingsStore();
  const std::string name = ValueName(group, index);
  if (save)
    return SaveValue(store, key, name.c_str(), integer, real, text, textSize);
  return LoadValue(store, key, name.c_str(), integer, real, text, textSize);
}

bool AccessValue(bool save, NativeKey root, const char* path, int32_t group, int32_t index,
                 int32_t* integer, float* real, char* text, uint32_t textSize) {
  ScopedSettingsKey key;
  if (save ? !key.Create(root, path) : !key.Open(root, path))
    return false;
  if (save && text && !integer && !real) {
    // Single texts keep their whole buffer, so a later reader gets the size it expects.
    const std::string name = ValueName(group, index);
    ActiveSettingsStore().SetValue(key.Get(), name.c_str(), ValueKind::Text, text, textSize);
    return true;
  }
  return BindValue(save, key.Get(), group, index, integer, real, text, textSize);
}

void BindList(bool save, NativeKey key, int32_t group, int32_t firstIndex,
              const SettingBinding* rows, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const SettingBinding& row = rows[i];
    BindValue(save, key, group, firstIndex + row.indexOffset, row.integer, row.real, row.text,
              row.textSize);
  }
}
