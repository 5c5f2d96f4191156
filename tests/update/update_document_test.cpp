// Recognising the update document, reading its version line, and storing what was found.
#include "update/update_document.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/encoded_text.h"
#include "common/memory_store.h"
#include "common/setting_indices.h"
#include "common/settings_store.h"
#include "literals.h"

namespace {

std::string Field(const char* text, bool* found) {
  char out[VERSION_FIELD_SIZE];
  std::memset(out, 'X', sizeof out);
  *found = FindField(text, "Version=", out, sizeof out);
  if (!*found) {
    for (char c : out)
      EXPECT_EQ(c, 0) << "the buffer stays zeroed on failure";
  }
  return std::string(out, strnlen(out, sizeof out));
}

TEST(FindField, ReadsTheValueAfterTheKey) {
  struct Case {
    std::string text;
    bool found;
    std::string value;
  };
  const std::string thirty(30, '7');
  const std::string thirtyOne(31, '7');
  const Case cases[] = {
      {"Version=   2.5  \r\nNext=1", true, "2.5"},
      {"x Version=\t2.5\t\nNext=1", true, "2.5"}, // LF alone ends it; keys need not begin a line
      {"Version=2.5", true, "2.5"},               // value at the end of the text
      {"Version=   \r\n", true, ""},
      {"Version=", true, ""},
      {"Version=2.5\nlater\r\n", true, "2.5\nlater"}, // a CR anywhere wins over an earlier LF
      {"Versio=2.5", false, ""},
      {"", false, ""},
      {"Version=" + thirty, true, thirty}, // 30 + the terminator fits
      {"Version=" + thirtyOne, false, ""}, // 31 + the terminator does not
      {"Version=" + thirtyOne + "\r\n", true, thirtyOne},
      {"Version=" + thirtyOne + "7\r\n", false, ""},
      {"Version=" + std::string(28, '1') + "   \r\n", true, std::string(28, '1')}, // blanks count
  };
  for (const Case& c : cases) {
    bool found = false;
    const std::string value = Field(c.text.c_str(), &found);
    EXPECT_EQ(found, c.found) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

// A well-formed document of the built-in layout, with the given version line.
std::string Document(const std::string& versionLine) {
  EncodedText signature(literal::UpdateSignature);
  EncodedText key(literal::LatestVersionKey);
  return std::string(signature.Text()) + "\r\n[Other]\r\n" + key.Text() + " 9.9\r\n[Meniscus]\r\n" +
         (versionLine.empty() ? "" : key.Text() + versionLine) + "\r\n";
}

constexpr char URL[] = "http://127.0.0.1:8080/update.txt";

TEST(AcceptUpdateDocument, TakesTheVersionFromTheProgramsSection) {
  struct Case {
    const char* name;
    std::string address;
    std::string data;
    bool accepted;
    const char* version;
  };
  EncodedText signature(literal::UpdateSignature);
  std::string wrongSignature = Document(" 2.5");
  wrongSignature[3] ^= 1;
  const Case cases[] = {
      {"good", URL, Document("   2.5  "), true, "2.5"},
      {"other address", std::string(URL) + "x", Document(" 2.5"), false, ""},
      {"wrong signature", URL, wrongSignature, false, ""},
      {"signature only", URL, signature.Text(), false, ""},
      {"no section", URL, std::string(signature.Text()) + "\r\n[Other]\r\n", false, ""},
      {"no version line", URL, Document(""), true, ""},
      {"version too long", URL, Document(std::string(32, '3')), true, ""},
      {"control bytes", URL, Document(" 2.5\x1b[2J"), true, ""},
      {"not ASCII", URL, Document(" 2.5\xe9"), true, ""},
  };
  for (const Case& c : cases) {
    char version[VERSION_FIELD_SIZE];
    std::memset(version, 'X', sizeof version);
    EXPECT_EQ(AcceptUpdateDocument(c.address.c_str(), c.data.c_str(), URL, version), c.accepted)
        << c.name;
    if (c.accepted) {
      EXPECT_STREQ(version, c.version) << c.name;
    }
  }
}

TEST(StoreUpdateResult, WritesTheWholeFieldAndTheMarker) {
  MemoryStore store;
  ScopedStoreOverride useStore(store);
  EncodedText settingsKey(literal::SettingsKey);
  EXPECT_FALSE(UpdateAlreadyChecked());

  char version[VERSION_FIELD_SIZE] = "2.5";
  StoreUpdateResult(version);
  const MemoryStore::StoredValue* latest =
      store.Find(CURRENT_USER_ROOT, settingsKey.Text(),
                 ValueName(SETTINGS_GROUP, LATEST_VERSION_INDEX).c_str());
  ASSERT_NE(latest, nullptr);
  EXPECT_EQ(latest->kind, ValueKind::Text);
  std::vector<uint8_t> expected(VERSION_FIELD_SIZE, 0);
  std::memcpy(expected.data(), "2.5", 3);
  EXPECT_EQ(latest->bytes, expected);
  const MemoryStore::StoredValue* checked =
      store.Find(CURRENT_USER_ROOT, settingsKey.Text(),
                 ValueName(SETTINGS_GROUP, UPDATE_CHECKED_INDEX).c_str());
  ASSERT_NE(checked, nullptr);
  EXPECT_EQ(checked->kind, ValueKind::Integer);
  EXPECT_EQ(checked->bytes, (std::vector<uint8_t>{1, 0, 0, 0}));
  EXPECT_TRUE(UpdateAlreadyChecked());
  EXPECT_EQ(store.OpenKeyCount(), 0u);
}

} // namespace
