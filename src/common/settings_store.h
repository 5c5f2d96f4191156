// The settings store: named values under one key of the current user, read and written one value
// at a time. The program talks to a SettingsStore (the registry on Windows, memory elsewhere) and
// to the value operations below, which fix the value names, kinds and byte layouts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/platform_types.h"

// The registry type a value is written with, by the kind of the variable bound. The numbers are
// Win32's REG_DWORD, REG_BINARY and REG_SZ, so every store keeps the same type numbers.
enum class ValueKind : uint32_t {
  Integer = 4, // 4 bytes, the 32-bit value, little-endian
  Float = 3,   // 4 bytes, the IEEE single-precision bit pattern, little-endian
  Text = 1,    // the characters and the terminating NUL
};

// The current user's root key. Its value is Win32's HKEY_CURRENT_USER, so the registry store can
// pass it straight to the system.
inline const NativeKey CURRENT_USER_ROOT =
    reinterpret_cast<NativeKey>(static_cast<intptr_t>(static_cast<int32_t>(0x80000001u)));

// Size of a buffer that holds any value name "%03d_%03d" of two 32-bit numbers.
constexpr size_t VALUE_NAME_SIZE = 32;

// The operations the settings need from a store of keys and named values. Keys it returns are
// closed with CloseKey; a null key means the open failed.
class SettingsStore {
public:
  virtual ~SettingsStore() = default;

  // Opens root\path for reading values. Null when the key does not exist.
  [[nodiscard]] virtual NativeKey OpenKey(NativeKey root, const char* path) = 0;
  // Opens root\path for writing values, creating it (and its parents) when missing. Null when the
  // key can be neither opened nor created.
  [[nodiscard]] virtual NativeKey CreateKey(NativeKey root, const char* path) = 0;
  // Reads a value's bytes into buffer, whatever type it was stored with. On entry *size is the
  // buffer's size; on return it is the value's size. Returns false when the value is missing or
  // larger than the buffer; the buffer's contents are then undefined (the registry promises
  // nothing), so callers read into a scratch buffer.
  virtual bool QueryValue(NativeKey key, const char* name, void* buffer, uint32_t* size) = 0;
  // Writes a value with the given type and bytes, replacing any earlier one. False on failure.
  virtual bool SetValue(NativeKey key, const char* name, ValueKind kind, const void* data,
                        uint32_t size) = 0;
  virtual void CloseKey(NativeKey key) = 0;
};

// The process-wide store: the one a ScopedStoreOverride put in place, else the platform's own
// (the registry under Windows, a store in memory elsewhere).
SettingsStore& ActiveSettingsStore();

// The platform's own store, defined by the platform's source file.
SettingsStore& PlatformSettingsStore();

// Points the process-wide store at another store for the lifetime of this object (tests), then
// puts the previous one back.
class ScopedStoreOverride {
public:
  explicit ScopedStoreOverride(SettingsStore& store);
  ~ScopedStoreOverride();
  ScopedStoreOverride(const ScopedStoreOverride&) = delete;
  ScopedStoreOverride& operator=(const ScopedStoreOverride&) = delete;

private:
  SettingsStore* previous_;
};

// Owns one open key of the active store and closes it when it goes.
class ScopedSettingsKey {
public:
  ScopedSettingsKey() = default;
  ~ScopedSettingsKey();
  ScopedSettingsKey(const ScopedSettingsKey&) = delete;
  ScopedSettingsKey& operator=(const ScopedSettingsKey&) = delete;

  // Open for reading or create-or-open for writing; false when that fails. A key held before is
  // closed first.
  [[nodiscard]] bool Open(NativeKey root, const char* path);
  [[nodiscard]] bool Create(NativeKey root, const char* path);

  NativeKey Get() const { return key_; }

private:
  void Close();

  SettingsStore* store_ = nullptr;
  NativeKey key_ = nullptr;
};

// The value name of a setting: group and index formatted with "%03d_%03d" ("000_125").
std::string ValueName(int32_t group, int32_t index);

// Loads (save false) or saves (save true) one setting under a key opened on the active store.
// Exactly one of integer, real and text is given, and selects the kind; textSize is the text
// buffer's size including its terminator.
// Saving: an integer is written as 4 bytes (result true whatever the write returned); a float as 4
// bytes (true when written); a text with its length + 1 bytes, and an empty text not at all (the
// value stored earlier stays; result true).
// Loading ignores the stored type. A missing value, or one larger than the variable, leaves the
// variable unchanged and gives false. A shorter integer value is zero-extended; a shorter float
// value replaces only the low bytes. A text is loaded only when it ends in a NUL within the buffer,
// or is shorter than the buffer (it is then terminated after its bytes); a text that would fill the
// buffer without a terminator is not loaded.
// Returns true when no variable is given.
bool BindValue(bool save, NativeKey key, int32_t group, int32_t index, int32_t* integer,
               float* real, char* text, uint32_t textSize);

// One setting on its own: opens root\path (for reading when loading, creating it when saving),
// acts as BindValue, and closes the key again. One difference: a text is saved with exactly
// textSize bytes, also when it is empty. Returns false when the key cannot be opened or created.
// The program calls it with CURRENT_USER_ROOT, the settings key and group 0, for example
//   int32_t runCount = 0;
//   AccessValue(false, CURRENT_USER_ROOT, key.Text(), 0, 80, &runCount, nullptr, nullptr, 0);
bool AccessValue(bool save, NativeKey root, const char* path, int32_t group, int32_t index,
                 int32_t* integer, float* real, char* text, uint32_t textSize);

// One row of a binding list: the index offset from the list's first index and the variable, by
// its kind (exactly one pointer set; textSize the text buffer's size).
struct SettingBinding {
  int32_t indexOffset;
  int32_t* integer;
  float* real;
  char* text;
  uint32_t textSize;
};

inline SettingBinding IntegerSetting(int32_t indexOffset, int32_t& variable) {
  return {indexOffset, &variable, nullptr, nullptr, 0};
}
inline SettingBinding FloatSetting(int32_t indexOffset, float& variable) {
  return {indexOffset, nullptr, &variable, nullptr, 0};
}
template <size_t Size> SettingBinding TextSetting(int32_t indexOffset, char (&text)[Size]) {
  return {indexOffset, nullptr, nullptr, text, static_cast<uint32_t>(Size)};
}

// BindValue for every row in order, at firstIndex + the row's offset.
void BindList(bool save, NativeKey key, int32_t group, int32_t firstIndex,
              const SettingBinding* rows, size_t count);
template <size_t Count>
void BindList(bool save, NativeKey key, int32_t group, int32_t firstIndex,
              const SettingBinding (&rows)[Count]) {
  BindList(save, key, group, firstIndex, rows, Count);
}
