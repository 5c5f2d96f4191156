// Reading os-release, a file of KEY=value lines in shell quoting, and laying out the report's
// Linux line.
#include "sysinfo/linux_release.h"

#include <map>
#include <sstream>

namespace {

// A value as the shell would read it: unquoted, single-quoted or double-quoted with backslash
// escapes.
std::string Unquote(const std::string& raw) {
  std::string value;
  char quote = 0;
  for (size_t k = 0; k < raw.size(); ++k) {
    const char c = raw[k];
    if (quote == 0 && (c == '"' || c == '\'')) {
      quote = c;
    } else if (quote != 0 && c == quote) {
      quote = 0;
    } else if (c == '\\' && quote != '\'' && k + 1 < raw.size()) {
      value += raw[++k];
    } else if (quote == 0 && (c == ' ' || c == '\t')) {
      break;
    } else {
      value += c;
    }
  }
  return value;
}

std::map<std::string, std::string> ReadAssignments(const std::string& text) {
  std::map<std::string, std::string> values;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') {
      continue;
    }
    const size_t equals = line.find('=', start);
    if (equals == std::string::npos) {
      continue;
    }
    std::string key = line.substr(start, equals - start);
    const size_t keyEnd = key.find_last_not_of(" \t");
    key.erase(keyEnd == std::string::npos ? 0 : keyEnd + 1);
    std::string raw = line.substr(equals + 1);
    if (!raw.empty() && raw.back() == '\r') {
      raw.pop_back();
    }
    values[key] = Unquote(raw);
  }
  return values;
}

} // namespace

std::string OsReleaseName(const std::string& osRelease) {
  const std::map<std::string, std::string> values = ReadAssignments(osRelease);
  const auto find = [&values](const char* key) {
    const auto found = values.find(key);
    return found != values.end() ? found->second : std::string();
  };
  if (!find("PRETTY_NAME").empty()) {
    return find("PRETTY_NAME");
  }
  if (!find("NAME").empty() && !find("VERSION").empty()) {
    return find("NAME") + " " + find("VERSION");
  }
  return find("NAME");
}

std::string LinuxSystemText(const std::string& distribution, const std::string& kernelName,
                            const std::string& kernelRelease, const std::string& machine) {
  std::string text = distribution.empty() ? "Linux" : distribution;
  std::string kernel;
  for (const std::string* part : {&kernelName, &kernelRelease, &machine}) {
    if (!part->empty()) {
      kernel += (kernel.empty() ? "" : " ") + *part;
    }
  }
  if (!kernel.empty()) {
    text += ", kernel " + kernel;
  }
  return text;
}
