// Encoded literals: texts stored as base-85 groups (5 characters per 4 bytes, digits from '*')
// and decoded where they are used, so that no plain text of the program shows in the binary.
#pragma once

#include <string>
#include <string_view>

// Decodes an encoded literal into 4 bytes per complete group of 5 characters. Characters are taken
// as signed 8-bit codes and are not validated. A trailing partial group is ignored.
std::string TextDecoder(std::string_view encoded);

// The inverse of TextDecoder: pads the text with NULs to a multiple of 4 bytes and writes each
// little-endian 32-bit group as 5 digits, most significant first.
std::string TextEncoder(std::string_view text);

// Holds one encoded literal and decodes it on first use.
class EncodedText {
public:
  explicit EncodedText(const char* encoded) : encoded_(encoded ? encoded : "") {}

  // The decoded text, valid while the holder lives; an empty text when there is none.
  const char* Text();

private:
  std::string decoded_;
  std::string encoded_;
};
