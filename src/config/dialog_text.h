// The texts and decisions of the settings dialog that need no window: the new-version prompt and
// status line, the about text, the clipboard trailer, the custom image's label and the movement
// page's number fields.
#pragma once

#include <cstddef>
#include <ctime>
#include <string>

// The number in a version text, read from its second character on with the scan format (the
// first character is a letter such as the 'v' of "v2.2"). 0 when the text is empty or does not
// scan.
float ParseVersionText(const char* text, const char* format);

// The new-version prompt is due when the latest version is newer than both the one prompted for
// last and the program's own.
bool ShouldPromptForVersion(float latest, float prompted, float program);
// The status line shows its notice when the latest version is newer than the program's own.
bool ShowsNewVersionNotice(float latest, float program);

// The about text: the product line, the separator, the short text, the separator twice, the
// dialog's title and the long text, with nothing in between.
std::string BuildAboutText(const std::string& productLine, const std::string& separator,
                           const std::string& shortText, const std::string& title,
                           const std::string& longText);

// Size of the trailer's buffer, terminator included.
constexpr size_t TRAILER_SIZE = 1024;

// The trailer appended to the copied report: the template formatted with the product line, the
// year, month (1 .. 12), day, hour and minute of `when`; cut to TRAILER_SIZE - 1 characters.
std::string FormatTrailer(const char* trailerTemplate, const char* productLine,
                          const std::tm& when);

// What the custom image's label shows: everything after the path's last backslash, or null when
// the path has none.
const char* FileNameAfterLastBackslash(const char* path);

// Largest magnitude a movement number may have; larger ones are refused like non-numbers.
constexpr float MOVEMENT_NUMBER_LIMIT = 100000.0f;
// Size of a movement number's text.
constexpr size_t NUMBER_FIELD_SIZE = 32;

// Reads a movement page number: the whole text, blanks around it allowed, must be one finite
// decimal number within MOVEMENT_NUMBER_LIMIT. False (and *value untouched) otherwise.
bool ParseNumberField(const char* text, float* value);
// The text a movement number is shown with ("7.8", "0", "-12.5").
std::string FormatNumberField(float value);
