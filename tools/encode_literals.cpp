// Turns the plain tables of literals (resources/literals/*.txt) into one header of encoded
// literals.
//
// Table lines:   Name = "text with C escapes \n \t \\ \" \xB5"
// Blank lines and lines starting with '#' are skipped. Only the encoded form is written out.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "common/encoded_text.h"

namespace {

std::string tableName;

bool Fail(int line, const std::string& why) {
  std::cerr << tableName << ":" << line << ": " << why << "\n";
  return false;
}

// Reads the quoted text starting at `pos` (just past the opening quote) into `text`.
bool Unescape(const std::string& source, size_t pos, std::string* text, int line) {
  for (; pos < source.size(); ++pos) {
    char c = source[pos];
    if (c == '"')
      return source.find_first_not_of(" \t\r", pos + 1) == std::string::npos ||
             Fail(line, "text after the closing quote");
    if (c != '\\') {
      text->push_back(c);
      continue;
    }
    if (++pos == source.size())
      break;
    switch (source[pos]) {
    case 'n':
      text->push_back('\n');
      break;
    case 'r':
      text->push_back('\r');
      break;
    case 't':
      text->push_back('\t');
      break;
    case '\\':
      text->push_back('\\');
      break;
    case '"':
      text->push_back('"');
      break;
    case 'x': {
      const std::string hex = source.substr(pos + 1, 2);
      if (hex.size() != 2 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return Fail(line, "\\x needs two hex digits");
      text->push_back(static_cast<char>(std::strtoul(hex.c_str(), nullptr, 16)));
      pos += 2;
      break;
    }
    default:
      return Fail(line, "unknown escape");
    }
  }
  return Fail(line, "missing closing quote");
}

// C++ source form of an encoded literal: only '\' needs escaping in the base-85 alphabet.
std::string Quoted(const std::string& encoded) {
  std::string out = "\"";
  for (char c : encoded) {
    if (c == '\\')
      out += '\\';
    out += c;
  }
  return out + "\"";
}

// Appends the encoded literals of one table to `header`.
bool EncodeTable(const char* path, std::ostringstream& header) {
  tableName = path;
  std::ifstream table(path);
  if (!table)
    return Fail(0, "cannot read the table");
  std::string source;
  for (int line = 1; std::getline(table, source); ++line) {
    const size_t first = source.find_first_not_of(" \t\r");
    if (first == std::string::npos || source[first] == '#')
      continue;
    const size_t equals = source.find('=');
    const size_t quote = source.find('"');
    if (equals == std::string::npos || quote == std::string::npos || quote < equals)
      return Fail(line, "expected Name = \"text\"");
    std::string name = source.substr(first, equals - first);
    name.erase(name.find_last_not_of(" \t") + 1);
    std::string text;
    if (!Unescape(source, quote + 1, &text, line))
      return false;
    header << "inline constexpr char " << name << "[] = " << Quoted(TextEncoder(text)) << ";\n";
  }
  return true;
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: encode_literals HEADER TABLE...\n";
    return 2;
  }
  std::ostringstream header;
  header << "// Generated from resources/literals/ by encode_literals: do not edit.\n"
            "#pragma once\n\nnamespace literal {\n\n";
  for (int i = 2; i < argc; ++i)
    if (!EncodeTable(argv[i], header))
      return 1;
  header << "\n}  // namespace literal\n";

  // Rewrite only on change, so that a reconfigure does not rebuild everything.
  std::ifstream old(argv[1]);
  std::ostringstream oldText;
  oldText << old.rdbuf();
  if (oldText.str() == header.str())
    return 0;
  std::ofstream out(argv[1]);
  out << header.str();
  return out ? 0 : 1;
}
