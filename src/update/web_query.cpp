// The query text of web pages and the browser's command line and error message.
#include "update/web_query.h"

#include <cstdio>
#include <cstring>

#include "common/encoded_text.h"
#include "common/program_version.h"
#include "literals.h"

namespace {

constexpr char MESSAGE_START[] = "The web browser could not be started, please visit the ";
constexpr char SHORT_MESSAGE[] = "The web browser could not be started.";
constexpr char NO_HOME[] = "-nohome";

std::string Decoded(const char* encoded) {
  EncodedText text(encoded);
  return text.Text();
}

} // namespace

std::string ReplaceAll(const std::string& text, const std::string& search,
                       const std::string& replacement) {
  if (search.empty())
    return text;
  std::string result;
  size_t from = 0;
  for (size_t found = text.find(search); found != std::string::npos;
       found = text.find(search, from)) {
    result.append(text, from, found - from).append(replacement);
    from = found + search.size();
  }
  return result.append(text, from, std::string::npos);
}

std::string BuildWebQuery() {
  EncodedText format(literal::VersionFormat);
  char version[VERSION_TEXT_SIZE];
  std::snprintf(version, sizeof version, format.Text(), static_cast<double>(ProgramVersion));
  std::string query = Decoded(literal::WebQueryPrefix) + Decoded(literal::ProgramName) +
                      Decoded(literal::WebQueryLabel) + version;
  query = ReplaceAll(query, Decoded(literal::WebQuerySearch1), Decoded(literal::WebQueryReplace1));
  return ReplaceAll(query, Decoded(literal::WebQuerySearch2), Decoded(literal::WebQueryReplace2));
}

bool BuildBrowserCommand(const char* registered, const char* address, char* out, size_t outSize) {
  const char* cut = std::strstr(registered, NO_HOME);
  const size_t kept = cut ? static_cast<size_t>(cut - registered) : std::strlen(registered);
  const size_t addressLength = std::strlen(address);
  if (kept + 1 + addressLength + 1 > outSize)
    return false;
  std::memcpy(out, registered, kept);
  out[kept] = ' ';
  std::memcpy(out + kept + 1, address, addressLength + 1);
  return true;
}

void BuildBrowserMessage(const char* address, char* out, size_t outSize) {
  if (std::strlen(MESSAGE_START) + std::strlen(address) + 1 <= outSize)
    std::snprintf(out, outSize, "%s%s", MESSAGE_START, address);
  else
    std::snprintf(out, outSize, "%s", SHORT_MESSAGE);
}
