// The web page texts: substitutions, the query, and the browser's command line and message.
#include "update/web_query.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(ReplaceAll, NeverSearchesAnInsertedReplacement) {
  struct Case {
    const char* text;
    const char* search;
    const char* replacement;
    const char* result;
  };
  const Case cases[] = {
      {"a b  c", " ", "%20", "a%20b%20%20c"},
      {"%%", "%", "%25", "%25%25"}, // the search text inside its own replacement
      {"aaa", "a", "aa", "aaaaaa"},
      {"abab", "ab", "b", "bb"},
      {"", " ", "%20", ""},
      {"none", "x", "y", "none"},
      {"keep", "", "y", "keep"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReplaceAll(c.text, c.search, c.replacement), c.result) << c.text << " / " << c.search;
}

TEST(BuildWebQuery, IsTheEscapedProgramAndVersion) {
  const std::string query = BuildWebQuery();
  EXPECT_EQ(query, "?from=Meniscus%20version%202.1");
  EXPECT_EQ(query.find(' '), std::string::npos);
}

TEST(BuildBrowserCommand, CutsNoHomeKeepsPlaceholdersAndAppendsTheAddress) {
  struct Case {
    const char* registered;
    const char* command;
  };
  const Case cases[] = {
      {"\"C:\\b.exe\" -nohome -new", "\"C:\\b.exe\"  http://x/?q"},
      {"\"C:\\b.exe\" \"%1\"", "\"C:\\b.exe\" \"%1\" http://x/?q"},
      {"b.exe %1 -nohome", "b.exe %1  http://x/?q"},
      {"-nohome", " http://x/?q"},
      {"", " http://x/?q"},
  };
  for (const Case& c : cases) {
    char out[BROWSER_COMMAND_SIZE];
    ASSERT_TRUE(BuildBrowserCommand(c.registered, "http://x/?q", out, sizeof out)) << c.registered;
    EXPECT_STREQ(out, c.command) << c.registered;
  }
}

TEST(BuildBrowserCommand, RefusesWhatDoesNotFitInsteadOfCuttingIt) {
  const std::string address(20, 'a');
  char out[32];
  std::memset(out, 'X', sizeof out);
  // 10 + 1 + 20 + 1 = 32 fits exactly; one more byte does not.
  EXPECT_TRUE(BuildBrowserCommand("0123456789", address.c_str(), out, sizeof out));
  EXPECT_EQ(std::strlen(out), 31u);
  std::memset(out, 'X', sizeof out);
  EXPECT_FALSE(BuildBrowserCommand("0123456789A", address.c_str(), out, sizeof out));
  EXPECT_EQ(out[0], 'X');
  // What -nohome cuts away does not count.
  EXPECT_TRUE(
      BuildBrowserCommand("012345678 -nohome and much more", address.c_str(), out, sizeof out));
}

TEST(BuildBrowserMessage, NamesTheWholeAddressOrNone) {
  char out[BROWSER_MESSAGE_SIZE];
  BuildBrowserMessage("http://x/", out, sizeof out);
  EXPECT_STREQ(out, "The web browser could not be started, please visit the http://x/");
  const std::string huge(BROWSER_MESSAGE_SIZE, 'a');
  BuildBrowserMessage(huge.c_str(), out, sizeof out);
  EXPECT_STREQ(out, "The web browser could not be started.");
}

} // namespace
