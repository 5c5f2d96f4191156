// The settings dialog's version decisions and texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "config/dialog_text.h"

namespace {

constexpr float PROGRAM = 2.1f;

TEST(DialogTextTest, VersionTextsAreReadFromTheirSecondCharacter) {
  struct Case {
    const char* text;
    float version;
  } cases[] = {
      {"v2.2", 2.2f}, {"v2.1", 2.1f}, {" 3", 3.0f},  {"", 0.0f},
      {"v", 0.0f},    {"vabc", 0.0f}, {"2.5", 0.5f},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(ParseVersionText(c.text, "%f"), c.version) << c.text;
  EXPECT_FLOAT_EQ(ParseVersionText(nullptr, "%f"), 0.0f);
}

TEST(DialogTextTest, PromptOnlyForAVersionNewerThanBothOthers) {
  struct Case {
    const char* latest;
    const char* prompted;
    bool prompt;
    bool notice;
  } cases[] = {
      {"v2.2", "", true, true},   {"v2.2", "v2.2", false, true}, {"v2.3", "v2.2", true, true},
      {"v2.1", "", false, false}, {"v2.0", "", false, false},    {"", "", false, false},
      {"vxyz", "", false, false}, {"v2.2", "v9", false, true},
  };
  for (const Case& c : cases) {
    const float latest = ParseVersionText(c.latest, "%f");
    const float prompted = ParseVersionText(c.prompted, "%f");
    EXPECT_EQ(ShouldPromptForVersion(latest, prompted, PROGRAM), c.prompt) << c.latest;
    EXPECT_EQ(ShowsNewVersionNotice(latest, PROGRAM), c.notice) << c.latest;
  }
}

TEST(DialogTextTest, AboutTextJoinsItsPartsInOrder) {
  EXPECT_EQ(BuildAboutText("Meniscus 2.1", "|", "short", "Title", "long"),
            "Meniscus 2.1|short||Titlelong");
}

TEST(DialogTextTest, TrailerCarriesTheProductLineAndTheLocalTime) {
  std::tm when = {};
  when.tm_year = 2026 - 1900;
  when.tm_mon = 0;
  when.tm_mday = 5;
  when.tm_hour = 9;
  when.tm_min = 7;
  EXPECT_EQ(FormatTrailer("-- %s %04d-%02d-%02d %02d:%02d", "Meniscus 2.1", when),
            "-- Meniscus 2.1 2026-01-05 09:07");
  const std::string huge(5000, 'x');
  EXPECT_EQ(FormatTrailer("%s", huge.c_str(), when).size(), TRAILER_SIZE - 1);
}

TEST(DialogTextTest, CustomImageLabelIsTheNameAfterTheLastBackslash) {
  EXPECT_STREQ(FileNameAfterLastBackslash("C:\\Pictures\\lake.png"), "lake.png");
  EXPECT_STREQ(FileNameAfterLastBackslash("C:\\trailing\\"), "");
  EXPECT_EQ(FileNameAfterLastBackslash("lake.png"), nullptr);
  EXPECT_EQ(FileNameAfterLastBackslash(nullptr), nullptr);
}

TEST(DialogTextTest, NumberFieldsAcceptOnlyOneFiniteNumber) {
  struct Case {
    const char* text;
    bool accepted;
    float value;
  } cases[] = {
      {"7.8", true, 7.8f}, {" -12.5 ", true, -12.5f}, {"0", true, 0.0f},  {"1e3", true, 1000.0f},
      {"", false, 0},      {"abc", false, 0},         {"7.8x", false, 0}, {"nan", false, 0},
      {"inf", false, 0},   {"1e9", false, 0},         {"3 4", false, 0},
  };
  for (const Case& c : cases) {
    float value = -99.0f;
    EXPECT_EQ(ParseNumberField(c.text, &value), c.accepted) << c.text;
    EXPECT_FLOAT_EQ(value, c.accepted ? c.value : -99.0f) << c.text;
  }
}

TEST(DialogTextTest, NumberFieldsShowShortTexts) {
  EXPECT_EQ(FormatNumberField(7.8f), "7.8");
  EXPECT_EQ(FormatNumberField(0.0f), "0");
  EXPECT_EQ(FormatNumberField(-12.5f), "-12.5");
}

} // namespace
