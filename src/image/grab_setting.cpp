// Reading a boolean setting from XScreenSaver's files: lines of "name: value", a leading "*" or
// "program." before the name in resource files, "!" and "#" comment lines, and lines continued
// by a backslash (the programs list), which never hold the setting.
#include "image/grab_setting.h"

#include <cctype>
#include <sstream>

namespace {

std::string Trimmed(const std::string& text) {
  size_t start = 0;
  size_t end = text.size();
  while (start < end && std::isspace(static_cast<unsigned char>(text[start]))) {
    ++start;
  }
  while (end > start && std::isspace(static_cast<unsigned char>(text[end - 1]))) {
    --end;
  }
  return text.substr(start, end - start);
}

std::string Lowered(std::string text) {
  for (char& c : text) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return text;
}

// The setting's name on a line: the key without "*" or "xscreensaver." before it.
std::string KeyName(const std::string& key) {
  std::string name = Trimmed(key);
  const size_t separator = name.find_last_of("*.");
  return separator == std::string::npos ? name : name.substr(separator + 1);
}

} // namespace

bool ReadResourceBoolean(const std::string& text, bool* value) {
  const std::string word = Lowered(Trimmed(text));
  if (word == "true" || word == "on" || word == "yes" || word == "1") {
    *value = true;
    return true;
  }
  if (word == "false" || word == "off" || word == "no" || word == "0") {
    *value = false;
    return true;
  }
  return false;
}

bool ReadXScreenSaverBoolean(const std::string& fileText, const char* name, bool* value) {
  std::istringstream lines(fileText);
  bool continued = false;
  bool found = false;
  for (std::string line; std::getline(lines, line);) {
    const bool continuation = continued;
    continued = !line.empty() && line.back() == '\\';
    if (continuation) {
      continue;
    }
    const std::string text = Trimmed(line);
    if (text.empty() || text[0] == '!' || text[0] == '#') {
      continue;
    }
    const size_t colon = text.find(':');
    if (colon == std::string::npos || Lowered(KeyName(text.substr(0, colon))) != Lowered(name)) {
      continue;
    }
    // The last line that names it wins, as in a resource database.
    found = ReadResourceBoolean(text.substr(colon + 1), value) || found;
  }
  return found;
}
