// Recognising the update-information document and storing the version text found in it.
#include "update/update_document.h"

#include <cstdio>
#include <cstring>

#include "common/encoded_text.h"
#include "common/setting_indices.h"
#include "common/settings_store.h"
#include "literals.h"

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// The end of a value that starts at value: the first CR, else the first LF, else one past the
// terminating zero.
size_t ValueLength(const char* value) {
  if (const char* cr = std::strchr(value, '\r'))
    return static_cast<size_t>(cr - value);
  if (const char* lf = std::strchr(value, '\n'))
    return static_cast<size_t>(lf - value);
  return std::strlen(value) + 1;
}

bool IsPrintable(const char* text) {
  for (; *text; ++text)
    if (static_cast<unsigned char>(*text) < 0x20 || static_cast<unsigned char>(*text) > 0x7E)
      return false;
  return true;
}

} // namespace

bool FindField(const char* text, const char* key, char* out, size_t outSize) {
  std::memset(out, 0, outSize);
  const char* found = std::strstr(text, key);
  if (!found)
    return false;
  const char* value = found + std::strlen(key);
  while (IsBlank(*value))
    ++value;
  const size_t length = ValueLength(value);
  if (length >= outSize)
    return false;
  std::memcpy(out, value, length);
  out[length] = 0;
  for (size_t end = std::strlen(out); end > 0 && IsBlank(out[end - 1]); --end)
    out[end - 1] = 0;
  return true;
}

bool AcceptUpdateDocument(const char* address, const char* data, const char* infoUrl,
                          char* version) {
  if (!address || !data || !infoUrl || std::strcmp(address, infoUrl) != 0)
    return false;
  EncodedText signature(literal::UpdateSignature);
  const size_t signatureLength = std::strlen(signature.Text());
  const size_t compared = signatureLength < SIGNATURE_LENGTH ? signatureLength : SIGNATURE_LENGTH;
  if (std::strncmp(data, signature.Text(), compared) != 0)
    return false;

  EncodedText pattern(literal::UpdateSectionPattern);
  EncodedText programName(literal::ProgramName);
  char marker[SECTION_MARKER_SIZE];
  std::snprintf(marker, sizeof marker, pattern.Text(), programName.Text());
  const char* section = std::strstr(data, marker);
  if (!section)
    return false;

  EncodedText key(literal::LatestVersionKey);
  // A value with control or non-ASCII bytes is as unusable as an over-long one.
  if (FindField(section, key.Text(), version, VERSION_FIELD_SIZE) && !IsPrintable(version))
    std::memset(version, 0, VERSION_FIELD_SIZE);
  return true;
}

void StoreUpdateResult(char* version) {
  EncodedText settingsKey(literal::SettingsKey);
  int32_t checked = 1;
  AccessValue(true, CURRENT_USER_ROOT, settingsKey.Text(), SETTINGS_GROUP, LATEST_VERSION_INDEX,
              nullptr, nullptr, version, VERSION_FIELD_SIZE);
  AccessValue(true, CURRENT_USER_ROOT, settingsKey.Text(), SETTINGS_GROUP, UPDATE_CHECKED_INDEX,
              &checked, nullptr, nullptr, 0);
}

bool UpdateAlreadyChecked() {
  EncodedText settingsKey(literal::SettingsKey);
  int32_t checked = 0;
  return AccessValue(false, CURRENT_USER_ROOT, settingsKey.Text(), SETTINGS_GROUP,
                     UPDATE_CHECKED_INDEX, &checked, nullptr, nullptr, 0);
}
