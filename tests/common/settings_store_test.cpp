// Single values on the in-memory store: names, kinds and byte layouts, and stored data of the
// wrong type or size.
#include "common/setting_indices.h"
#include "common/settings_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/memory_store.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr const char* PATH = "Software\\Test\\Settings";

class SettingsStoreTest : public testing::Test {
protected:
  void TearDown() override { EXPECT_EQ(store.OpenKeyCount(), 0u) << "a key was left open"; }

  void Put(const char* name, ValueKind kind, const Bytes& bytes) {
    const NativeKey key = store.CreateKey(CURRENT_USER_ROOT, PATH);
    ASSERT_TRUE(store.SetValue(key, name, kind, bytes.data(), static_cast<uint32_t>(bytes.size())));
    store.CloseKey(key);
  }

  const MemoryStore::StoredValue* Stored(const char* name) const {
    return store.Find(CURRENT_USER_ROOT, PATH, name);
  }

  // BindValue on a key opened as the program opens it.
  bool Bind(bool save, int32_t index, int32_t* integer, float* real, char* text,
            uint32_t textSize) {
    ScopedSettingsKey key;
    const bool opened =
        save ? key.Create(CURRENT_USER_ROOT, PATH) : key.Open(CURRENT_USER_ROOT, PATH);
    EXPECT_TRUE(opened);
    return BindValue(save, key.Get(), 0, index, integer, real, text, textSize);
  }

  MemoryStore store;
  ScopedStoreOverride useStore{store};
};

TEST(ValueName, FormatsGroupAndIndexWithThreeDigitsAtLeast) {
  EXPECT_EQ(ValueName(0, 0), "000_000");
  EXPECT_EQ(ValueName(0, 125), "000_125");
  EXPECT_EQ(ValueName(12, 3), "012_003");
  EXPECT_EQ(ValueName(0, 1234), "000_1234");
  EXPECT_EQ(ValueName(-2147483647 - 1, -2147483647 - 1), "-2147483648_-2147483648");
}

TEST_F(SettingsStoreTest, SavesEachKindWithItsTypeAndBytes) {
  int32_t integer = -2;
  float real = 0.8f;
  char text[16] = "abc";
  EXPECT_TRUE(Bind(true, 1, &integer, nullptr, nullptr, 0));
  EXPECT_TRUE(Bind(true, 2, nullptr, &real, nullptr, 0));
  EXPECT_TRUE(Bind(true, 3, nullptr, nullptr, text, sizeof text));

  ASSERT_TRUE(Stored("000_001") && Stored("000_002") && Stored("000_003"));
  EXPECT_EQ(Stored("000_001")->kind, ValueKind::Integer);
  EXPECT_EQ(Stored("000_001")->bytes, (Bytes{0xFE, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(Stored("000_002")->kind, ValueKind::Float);
  EXPECT_EQ(Stored("000_002")->bytes, (Bytes{0xCD, 0xCC, 0x4C, 0x3F}));
  EXPECT_EQ(Stored("000_003")->kind, ValueKind::Text);
  EXPECT_EQ(Stored("000_003")->bytes, (Bytes{'a', 'b', 'c', 0}));
}

TEST_F(SettingsStoreTest, AnEmptyTextIsNotWrittenAndTheEarlierValueStays) {
  Put("000_003", ValueKind::Text, {'o', 'l', 'd', 0});
  char text[16] = "";
  EXPECT_TRUE(Bind(true, 3, nullptr, nullptr, text, sizeof text));
  EXPECT_EQ(Stored("000_003")->bytes, (Bytes{'o', 'l', 'd', 0}));
}

TEST_F(SettingsStoreTest, AnUnterminatedTextBufferIsNotReadPastItsEnd) {
  char text[4] = {'a', 'b', 'c', 'd'};
  EXPECT_TRUE(Bind(true, 3, nullptr, nullptr, text, sizeof text));
  EXPECT_EQ(Stored("000_003")->bytes, (Bytes{'a', 'b', 'c', 'd'}));
}

// A number loaded into a variable that holds 0x3F800000 (1.0f) before the load. Shorter values
// are zero-extended into an integer and replace only the low bytes of a float.
struct NumberCase {
  const char* what;
  ValueKind storedKind;
  Bytes stored;
  bool loaded;
  uint32_t integerBits;
  uint32_t floatBits;
};

const NumberCase NUMBER_CASES[] = {
    {"dword", ValueKind::Integer, {0x07, 0, 0, 0}, true, 7, 7},
    {"binary of 4 bytes", ValueKind::Float, {0x64, 0, 0, 0}, true, 100, 100},
    {"text of 4 bytes", ValueKind::Text, {'1', '2', '3', 0}, true, 0x00333231, 0x00333231},
    {"8 bytes", ValueKind::Float, {1, 2, 3, 4, 5, 6, 7, 8}, false, 0x3F800000, 0x3F800000},
    {"2 bytes", ValueKind::Float, {0x34, 0x12}, true, 0x00001234, 0x3F801234},
    {"empty", ValueKind::Float, {}, true, 0, 0x3F800000},
};

TEST_F(SettingsStoreTest, NumbersLoadWhateverTheStoredTypeWhenTheyFit) {
  for (const NumberCase& c : NUMBER_CASES) {
    Put("000_010", c.storedKind, c.stored);
    int32_t integer = 0x3F800000;
    EXPECT_EQ(Bind(false, 10, &integer, nullptr, nullptr, 0), c.loaded) << c.what;
    EXPECT_EQ(static_cast<uint32_t>(integer), c.integerBits) << c.what;

    float real = 1.0f;
    EXPECT_EQ(Bind(false, 10, nullptr, &real, nullptr, 0), c.loaded) << c.what;
    uint32_t bits;
    std::memcpy(&bits, &real, sizeof bits);
    EXPECT_EQ(bits, c.floatBits) << c.what;
  }
}

TEST_F(SettingsStoreTest, AMissingValueLeavesTheVariable) {
  Put("000_099", ValueKind::Integer, {1, 0, 0, 0});
  int32_t integer = 42;
  float real = 4.5f;
  char text[8] = "keep";
  EXPECT_FALSE(Bind(false, 10, &integer, nullptr, nullptr, 0));
  Bind(false, 10, nullptr, &real, nullptr, 0);
  EXPECT_FALSE(Bind(false, 10, nullptr, nullptr, text, sizeof text));
  EXPECT_EQ(integer, 42);
  EXPECT_EQ(real, 4.5f);
  EXPECT_STREQ(text, "keep");
}

// A text loaded into an 8-byte buffer that holds "old" and garbage after it.
struct TextCase {
  const char* what;
  ValueKind storedKind;
  std::string stored;
  bool loaded;
  std::string expected;
};

const TextCase TEXT_CASES[] = {
    {"terminated", ValueKind::Text, std::string("hello\0", 6), true, "hello"},
    {"filling the buffer with its NUL", ValueKind::Text, std::string("1234567\0", 8), true,
     "1234567"},
    {"filling the buffer without a NUL", ValueKind::Text, "12345678", false, "old"},
    {"longer than the buffer", ValueKind::Text, std::string("123456789\0", 10), false, "old"},
    {"shorter without a NUL", ValueKind::Text, "abc", true, "abc"},
    {"a dword", ValueKind::Integer, std::string("A\0\0\0", 4), true, "A"},
    {"empty", ValueKind::Text, "", true, ""},
};

TEST_F(SettingsStoreTest, TextsLoadOnlyWhenTheyEndTerminatedInTheBuffer) {
  for (const TextCase& c : TEXT_CASES) {
    Put("000_006", c.storedKind, Bytes(c.stored.begin(), c.stored.end()));
    // Exactly 8 bytes, so that ASan sees any write or read past the buffer.
    char text[8] = {'o', 'l', 'd', 0, 'x', 'x', 'x', 'x'};
    EXPECT_EQ(Bind(false, 6, nullptr, nullptr, text, sizeof text), c.loaded) << c.what;
    EXPECT_EQ(std::string(text, strnlen(text, sizeof text)), c.expected) << c.what;
  }
}

TEST_F(SettingsStoreTest, AccessValueRoundTripsEachKindAndCreatesTheKey) {
  int32_t count = 77;
  float seconds = 12.5f;
  char version[32] = "2.5";
  EXPECT_TRUE(AccessValue(true, CURRENT_USER_ROOT, PATH, SETTINGS_GROUP, DIALOG_OPEN_COUNT_INDEX,
                          &count, nullptr, nullptr, 0));
  EXPECT_TRUE(AccessValue(true, CURRENT_USER_ROOT, PATH, SETTINGS_GROUP, TOTAL_RUN_SECONDS_INDEX,
                          nullptr, &seconds, nullptr, 0));
  EXPECT_TRUE(AccessValue(true, CURRENT_USER_ROOT, PATH, SETTINGS_GROUP, LATEST_VERSION_INDEX,
                          nullptr, nullptr, version, sizeof version));

  int32_t countBack = 0;
  float secondsBack = 0;
  char versionBack[32] = {};
  EXPECT_TRUE(AccessValue(false, CURRENT_USER_ROOT, PATH, SETTINGS_GROUP, DIALOG_OPEN_COUNT_INDEX,
                          &countBack, nullptr, nullptr, 0));
  AccessValue(false, CURRENT_USER_ROOT, PATH, SETTINGS_GROUP, TOTAL_RUN_SECONDS_INDEX, nullptr,
              &secondsBack, nullptr, 0);
  EXPECT_TRUE(AccessValue(false, CURRENT_USER_ROOT, PATH, SETTINGS_GROUP, LATEST_VERSION_INDEX,
                          nullptr, nullptr, versionBack, sizeof versionBack));
  EXPECT_EQ(countBack, 77);
  EXPECT_EQ(secondsBack, 12.5f);
  EXPECT_STREQ(versionBack, "2.5");
}

TEST_F(SettingsStoreTest, AccessValueWritesATextWithItsWholeSizeEvenWhenEmpty) {
  char version[32] = "2.5";
  char empty[32] = {};
  EXPECT_TRUE(AccessValue(true, CURRENT_USER_ROOT, PATH, SETTINGS_GROUP, LATEST_VERSION_INDEX,
                          nullptr, nullptr, version, sizeof version));
  EXPECT_TRUE(AccessValue(true, CURRENT_USER_ROOT, PATH, SETTINGS_GROUP, PROMPTED_VERSION_INDEX,
                          nullptr, nullptr, empty, sizeof empty));
  Bytes expected(32, 0);
  expected[0] = '2';
  expected[1] = '.';
  expected[2] = '5';
  EXPECT_EQ(Stored(ValueName(SETTINGS_GROUP, LATEST_VERSION_INDEX).c_str())->kind, ValueKind::Text);
  EXPECT_EQ(Stored(ValueName(SETTINGS_GROUP, LATEST_VERSION_INDEX).c_str())->bytes, expected);
  EXPECT_EQ(Stored(ValueName(SETTINGS_GROUP, PROMPTED_VERSION_INDEX).c_str())->bytes, Bytes(32, 0));
}

TEST_F(SettingsStoreTest, AccessValueFailsWithoutAKey) {
  int32_t count = 5;
  EXPECT_FALSE(AccessValue(false, CURRENT_USER_ROOT, PATH, SETTINGS_GROUP, RUN_COUNT_INDEX, &count,
                           nullptr, nullptr, 0));
  EXPECT_EQ(count, 5);
  EXPECT_TRUE(store.ValueNames(CURRENT_USER_ROOT, PATH).empty());

  store.denyWrites = true;
  EXPECT_FALSE(AccessValue(true, CURRENT_USER_ROOT, PATH, SETTINGS_GROUP, RUN_COUNT_INDEX, &count,
                           nullptr, nullptr, 0));
  EXPECT_EQ(store.Find(CURRENT_USER_ROOT, PATH, ValueName(SETTINGS_GROUP, RUN_COUNT_INDEX).c_str()),
            nullptr);
}

TEST_F(SettingsStoreTest, AccessValueWithoutAVariableDoesNothing) {
  EXPECT_TRUE(AccessValue(true, CURRENT_USER_ROOT, PATH, SETTINGS_GROUP, RUN_COUNT_INDEX, nullptr,
                          nullptr, nullptr, 0));
  EXPECT_TRUE(store.ValueNames(CURRENT_USER_ROOT, PATH).empty());
}

TEST(MemoryStore, BehavesAsTheRegistryWhereTheSettingsCanTell) {
  MemoryStore store;
  EXPECT_EQ(store.OpenKey(CURRENT_USER_ROOT, "Software\\A"), nullptr);
  const NativeKey writer = store.CreateKey(CURRENT_USER_ROOT, "Software\\A\\B");
  ASSERT_NE(writer, nullptr);
  const uint8_t data[] = {1, 2, 3};
  EXPECT_TRUE(store.SetValue(writer, "Name", ValueKind::Float, data, sizeof data));
  uint8_t buffer[3] = {};
  uint32_t size = sizeof buffer;
  EXPECT_FALSE(store.QueryValue(writer, "Name", buffer, &size)) << "write keys cannot read";
  store.CloseKey(writer);

  const NativeKey parent = store.OpenKey(CURRENT_USER_ROOT, "software\\a");
  EXPECT_NE(parent, nullptr) << "creating a key creates its parents";
  store.CloseKey(parent);

  const NativeKey reader = store.OpenKey(CURRENT_USER_ROOT, "SOFTWARE\\a\\b");
  ASSERT_NE(reader, nullptr);
  size = 2;
  EXPECT_FALSE(store.QueryValue(reader, "name", buffer, &size));
  EXPECT_EQ(size, 3u) << "a query too small reports the size needed";
  size = sizeof buffer;
  EXPECT_TRUE(store.QueryValue(reader, "NAME", buffer, &size));
  EXPECT_EQ(buffer[2], 3);
  EXPECT_FALSE(store.SetValue(reader, "Name", ValueKind::Float, data, sizeof data))
      << "read keys cannot write";
  store.CloseKey(reader);
  EXPECT_EQ(store.OpenKeyCount(), 0u);
  EXPECT_EQ(store.OpenKey(nullptr, "Software\\A\\B"), nullptr) << "roots are kept apart";
}

} // namespace
