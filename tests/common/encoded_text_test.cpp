#include "common/encoded_text.h"

#include <gtest/gtest.h>

#include <string>

#include "literals.h"

using namespace std::string_literals;

TEST(TextDecoder, DecodesGroupsOfFiveIntoFourBytes) {
  EXPECT_EQ(TextDecoder(""), "");
  EXPECT_EQ(TextDecoder("*4]SQ"), "abc\0"s);
  EXPECT_EQ(TextDecoder("*4]SQ*4]SQ").size(), 8u);
}

TEST(TextDecoder, IgnoresATrailingPartialGroup) {
  // Under ASan, a read past the text of the partial group would be caught.
  const std::string partial = "*4]SQ*4]";
  EXPECT_EQ(TextDecoder(partial), "abc\0"s);
}

TEST(TextDecoder, TakesCharactersAsSignedBytes) {
  // 0xFF is -1 as a signed byte: digit -43, wrapping in 32-bit arithmetic.
  const uint32_t expected = static_cast<uint32_t>(-43) * 85u * 85u * 85u * 85u;
  const std::string bytes = TextDecoder("\xFF*****"s.substr(0, 5));
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i)
    value = (value << 8) | static_cast<uint8_t>(bytes[i]);
  EXPECT_EQ(value, expected);
}

TEST(TextEncoder, IsTheInverseOfTheDecoder) {
  EXPECT_EQ(TextEncoder("abc"), "*4]SQ");
  EXPECT_EQ(TextEncoder("abcd").size(), 5u);
  EXPECT_EQ(TextDecoder(TextEncoder("abcd")), "abcd");
  const std::string all = [] {
    std::string s;
    for (int c = 1; c < 256; ++c)
      s.push_back(static_cast<char>(c));
    return s;
  }();
  EXPECT_EQ(TextDecoder(TextEncoder(all)).substr(0, all.size()), all);
}

TEST(EncodedText, DecodesOnceAndKeepsTheText) {
  // Longer than a string's in-place buffer, so that a second decoding would take a new one.
  const std::string plain = "a text well past the in-place buffer of a string";
  const std::string encoded = TextEncoder(plain);
  EncodedText holder(encoded.c_str());
  const char* first = holder.Text();
  EXPECT_EQ(first, plain);
  EXPECT_EQ(holder.Text(), first); // the same buffer: not decoded again
  EXPECT_EQ(holder.Text(), plain);
  EncodedText empty("");
  EXPECT_STREQ(empty.Text(), "");
}

TEST(EncodedText, BuildTableHoldsTheProgramsLiterals) {
  EXPECT_STREQ(EncodedText(literal::ProgramName).Text(), "Meniscus");
  EXPECT_STREQ(EncodedText(literal::SaverWindowClass).Text(), "MeniscusSaverWindow");
  EXPECT_STREQ(EncodedText(literal::SettingsKey).Text(), "Software\\Meniscus\\Screen Saver");
  // The table's literals are stored encoded, not as plain text.
  EXPECT_EQ(std::string(literal::SettingsKey).find("Meniscus"), std::string::npos);
}
