// The X11 program's command line: the hack contract's options and an effect's table of options,
// each accepted in its forms; an option that does not exist is refused, a value that does not read
// is said and replaced by its default.
#include "shell/hack_options.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

float number = 1.5f;
int32_t integer = 3;
int32_t toggle = 1;
int32_t colour = 0;
std::string customSeen;

bool ApplyWord(void*, const char* value, std::string* message) {
  if (std::string(value) == "bad") {
    *message = "--word refuses bad";
    return false;
  }
  customSeen = value;
  return true;
}

EffectOptionTable TestTable() {
  static EffectOption options[5] = {
      {"size", EffectOptionKind::Number, "N", "a size", "1.5"},
      {"count", EffectOptionKind::Integer, "N", "a count", "3"},
      {"tint", EffectOptionKind::Switch, "", "tinting", "on"},
      {"paint", EffectOptionKind::Colour, "#RRGGBB", "a colour", "#000000"},
      {"word", EffectOptionKind::Custom, "WORD", "a word", "none"},
  };
  options[0].low = 0.1;
  options[0].high = 3;
  options[0].number = &number;
  options[1].low = 0;
  options[1].high = 15;
  options[1].integer = &integer;
  options[2].integer = &toggle;
  options[3].integer = &colour;
  options[4].apply = ApplyWord;
  return EffectOptionTable{options, 5};
}

struct Parsed {
  bool ok = false;
  HackCommand command;
  std::string message;
};

// Stands in for the X colour database.
bool ReadTestColourName(const char* text, int32_t* read) {
  if (std::string(text) == "red") {
    *read = 0x0000FF;
    return true;
  }
  return false;
}

Parsed Parse(std::vector<const char*> words, ColourNameReader readName = ReadTestColourName) {
  number = 1.5f;
  integer = 3;
  toggle = 1;
  colour = 0;
  customSeen.clear();
  words.insert(words.begin(), "meniscus");
  Parsed parsed;
  EffectOptionTable table = TestTable();
  table.readColourName = readName;
  parsed.ok = ParseHackCommandLine(static_cast<int>(words.size()), words.data(), table,
                                   &parsed.command, &parsed.message);
  return parsed;
}

TEST(HackCommandLine, NothingMeansItsOwnWindowAtTheDefaultDelay) {
  const Parsed parsed = Parse({});
  ASSERT_TRUE(parsed.ok);
  EXPECT_EQ(parsed.command.target, HackTarget::OwnWindow);
  EXPECT_EQ(parsed.command.delayMicroseconds, DEFAULT_HACK_DELAY_MICROSECONDS);
  EXPECT_GT(DEFAULT_HACK_DELAY_MICROSECONDS, 0);
  EXPECT_TRUE(parsed.command.warnings.empty());
  EXPECT_FALSE(parsed.command.showFrameRate);
  EXPECT_EQ(parsed.command.windowWidth, DEFAULT_HACK_WINDOW_WIDTH);
  EXPECT_EQ(parsed.command.windowHeight, DEFAULT_HACK_WINDOW_HEIGHT);
  EXPECT_EQ(number, 1.5f);
}

TEST(HackCommandLine, ReadsTheContractsOptionsWithOneDashOrTwo) {
  const struct {
    std::vector<const char*> words;
    HackTarget target;
    uint64_t windowId;
    int64_t delay;
    bool fps;
  } cases[] = {
      {{"-root"}, HackTarget::Root, 0, -1, false},
      {{"--root"}, HackTarget::Root, 0, -1, false},
      {{"-window-id", "12345"}, HackTarget::WindowId, 12345, -1, false},
      {{"--window-id=0x2a00007"}, HackTarget::WindowId, 0x2a00007, -1, false},
      {{"-window-id", "0XFFFFFFFF"}, HackTarget::WindowId, 0xFFFFFFFF, -1, false},
      {{"-root", "-window"}, HackTarget::OwnWindow, 0, -1, false},
      {{"-fps", "-delay", "30000"}, HackTarget::OwnWindow, 0, 30000, true},
      {{"--fps", "--no-fps", "--delay=0"}, HackTarget::OwnWindow, 0, 0, false},
      {{"-delay", "10000000"}, HackTarget::OwnWindow, 0, 10000000, false},
  };
  for (const auto& c : cases) {
    const Parsed parsed = Parse(c.words);
    ASSERT_TRUE(parsed.ok) << c.words[0] << ": " << parsed.message;
    EXPECT_EQ(parsed.command.target, c.target) << c.words[0];
    EXPECT_EQ(parsed.command.windowId, c.windowId) << c.words[0];
    EXPECT_EQ(parsed.command.delayMicroseconds,
              c.delay < 0 ? DEFAULT_HACK_DELAY_MICROSECONDS : c.delay)
        << c.words[0];
    EXPECT_EQ(parsed.command.showFrameRate, c.fps) << c.words[0];
  }
}

TEST(HackCommandLine, ReadsTheEffectsOptions) {
  Parsed parsed = Parse({"--size", "2.25", "-count=15", "--no-tint", "--paint", "#0a1B2c", "--word",
                         "anything at all"});
  ASSERT_TRUE(parsed.ok) << parsed.message;
  EXPECT_EQ(number, 2.25f);
  EXPECT_EQ(integer, 15);
  EXPECT_EQ(toggle, 0);
  EXPECT_EQ(colour, 0x2C1B0A);
  EXPECT_EQ(customSeen, "anything at all");

  parsed = Parse({"--no-tint", "-tint", "--paint=ffffff", "--size", "0.1", "--count", "0"});
  ASSERT_TRUE(parsed.ok) << parsed.message;
  EXPECT_EQ(toggle, 1);
  EXPECT_EQ(colour, 0xFFFFFF);
  EXPECT_EQ(number, 0.1f);
  EXPECT_EQ(integer, 0);
}

TEST(HackCommandLine, TakesTheXOptionsOfEveryStockHack) {
  const Parsed parsed =
      Parse({"-display", ":7", "-visual", "TrueColor", "-install", "-sync", "-mono", "-pair"});
  ASSERT_TRUE(parsed.ok) << parsed.message;
  EXPECT_EQ(parsed.command.displayName, ":7");
  EXPECT_EQ(parsed.command.visualName, "TrueColor");
  EXPECT_TRUE(parsed.command.installColormap);
  EXPECT_TRUE(parsed.command.synchronous);
  EXPECT_TRUE(parsed.command.warnings.empty());
  EXPECT_FALSE(Parse({}).command.synchronous);
}

TEST(HackCommandLine, ReadsTheWindowsGeometry) {
  const struct {
    const char* text;
    int32_t width, height;
    bool placed;
    int32_t x, y;
    bool fromRight, fromBottom;
  } cases[] = {
      {"1024x768", 1024, 768, false, 0, 0, false, false},
      {"=320x240+10+20", 320, 240, true, 10, 20, false, false},
      {"640X480-0-5", 640, 480, true, 0, 5, true, true},
      {"+30-40", DEFAULT_HACK_WINDOW_WIDTH, DEFAULT_HACK_WINDOW_HEIGHT, true, 30, 40, false, true},
      {"16384x1", 16384, 1, false, 0, 0, false, false},
  };
  for (const auto& c : cases) {
    const Parsed parsed = Parse({"-geometry", c.text});
    ASSERT_TRUE(parsed.ok) << c.text << ": " << parsed.message;
    EXPECT_TRUE(parsed.command.warnings.empty()) << c.text;
    EXPECT_EQ(parsed.command.windowWidth, c.width) << c.text;
    EXPECT_EQ(parsed.command.windowHeight, c.height) << c.text;
    const WindowPlacement& placement = parsed.command.placement;
    EXPECT_EQ(placement.given, c.placed) << c.text;
    EXPECT_EQ(placement.x, c.x) << c.text;
    EXPECT_EQ(placement.y, c.y) << c.text;
    EXPECT_EQ(placement.fromRight, c.fromRight) << c.text;
    EXPECT_EQ(placement.fromBottom, c.fromBottom) << c.text;
  }
}

TEST(HackCommandLine, ReadsColoursInTheFormsOfX) {
  const struct {
    const char* text;
    int32_t colour; // 0x00BBGGRR
  } cases[] = {
      {"#0a1B2c", 0x2C1B0A},       {"0a1b2c", 0x2C1B0A},        {"#f00", 0x0000FF},
      {"#fff000000", 0x0000FF},    {"#0000ffff8000", 0x80FF00}, {"rgb:ff/80/0", 0x0080FF},
      {"rgb:f/ffff/00", 0x00FFFF}, {"rgbi:1/0.5/0", 0x0080FF},  {"red", 0x0000FF},
  };
  for (const auto& c : cases) {
    const Parsed parsed = Parse({"--paint", c.text});
    EXPECT_TRUE(parsed.command.warnings.empty()) << c.text;
    EXPECT_EQ(colour, c.colour) << c.text;
  }
  // Without the window system's database, a name does not read.
  const Parsed parsed = Parse({"--paint", "red"}, nullptr);
  EXPECT_EQ(parsed.command.warnings.size(), 1u);
}

TEST(HackCommandLine, HelpAndSystemInfoAreAskedFor) {
  EXPECT_TRUE(Parse({"--help"}).command.help);
  EXPECT_TRUE(Parse({"-h"}).command.help);
  EXPECT_TRUE(Parse({"--sysinfo"}).command.systemInfo);
  EXPECT_FALSE(Parse({"-root"}).command.help);
}

TEST(HackCommandLine, RefusesWhatCannotRunAndSaysWhy) {
  const struct {
    std::vector<const char*> words;
    const char* messagePart;
  } cases[] = {
      {{"--size"}, "-size needs a value"},
      {{"--tint=1"}, "-tint takes no value"},
      {{"--no-size"}, "unknown option \"--no-size\""},
      {{"--sizes", "1"}, "unknown option \"--sizes\""},
      {{"-"}, "unexpected argument \"-\""},
      {{"1"}, "unexpected argument \"1\""},
      {{"-window-id", "0"}, "-window-id takes a window number"},
      {{"-window-id", "0x"}, "not \"0x\""},
      {{"-window-id", "12ab"}, "not \"12ab\""},
      {{"-window-id", "-5"}, "not \"-5\""},
      {{"-window-id", "0x100000000"}, "not \"0x100000000\""},
      {{"-window-id"}, "-window-id needs a value"},
      {{"-root=1"}, "-root takes no value"},
      {{"-roots"}, "unknown option"},
      {{"-display"}, "-display needs a value"},
  };
  for (const auto& c : cases) {
    const Parsed parsed = Parse(c.words);
    EXPECT_FALSE(parsed.ok) << c.words[0];
    EXPECT_NE(parsed.message.find(c.messagePart), std::string::npos)
        << c.words[0] << ": " << parsed.message;
  }
}

// A slip saved by the settings program must not keep the saver from running: the value is said
// and the option keeps its default, also after an earlier good value.
TEST(HackCommandLine, AValueThatDoesNotReadIsSaidAndTakesTheDefault) {
  const struct {
    std::vector<const char*> words;
    const char* warningPart;
  } cases[] = {
      {{"--size", "3.01"},
       "--size takes a number from 0.1 to 3, not \"3.01\"; using the "
       "default, 1.5"},
      {{"--size", "0.09"}, "from 0.1 to 3"},
      {{"--size", "2x"}, "not \"2x\""},
      {{"--size", ""}, "not \"\""},
      {{"--size", "nan"}, "not \"nan\""},
      {{"--size", "inf"}, "not \"inf\""},
      {{"--size", "1e999"}, "not \"1e999\""},
      {{"--count", "16"},
       "--count takes a whole number from 0 to 15, not \"16\"; using the "
       "default, 3"},
      {{"--count", "-1"}, "not \"-1\""},
      {{"--count", "2.5"}, "not \"2.5\""},
      {{"--count", "99999999999999999999"}, "whole number"},
      {{"--paint", "#12345"},
       "--paint takes a colour (#RRGGBB, rgb:R/G/B or a name), not "
       "\"#12345\"; using the default, #000000"},
      {{"--paint", "#12345g"}, "not \"#12345g\""},
      {{"--paint", "rgb:1/2"}, "not \"rgb:1/2\""},
      {{"--paint", "rgbi:2/0/0"}, "not \"rgbi:2/0/0\""},
      {{"--paint", "bluish"}, "not \"bluish\""},
      {{"--word", "bad"}, "--word refuses bad; using the default, none"},
      {{"-delay", "-1"},
       "-delay takes microseconds from 0 to 10000000, not \"-1\"; using the "
       "default, 20000"},
      {{"-delay", "10000001"}, "not \"10000001\""},
      {{"-delay", "fast"}, "not \"fast\""},
      {{"-geometry", "0x768"}, "-geometry takes WIDTHxHEIGHT+X+Y"},
      {{"-geometry", "1024x"}, "not \"1024x\""},
      {{"-geometry", "1024x768+0"}, "not \"1024x768+0\""},
      {{"-geometry", "16385x10"}, "not \"16385x10\""},
      {{"-geometry", ""}, "not \"\""},
  };
  for (const auto& c : cases) {
    std::vector<const char*> words = {"--size", "2",    "--count", "7", "--paint",   "#ffffff",
                                      "--word", "good", "-delay",  "5", "-geometry", "9x9"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    const Parsed parsed = Parse(words);
    ASSERT_TRUE(parsed.ok) << c.words[0] << ": " << parsed.message;
    ASSERT_EQ(parsed.command.warnings.size(), 1u) << c.words[0];
    EXPECT_NE(parsed.command.warnings[0].find(c.warningPart), std::string::npos)
        << c.words[0] << ": " << parsed.command.warnings[0];
    const std::string option = c.words[0];
    EXPECT_EQ(number, option == "--size" ? 1.5f : 2.0f) << c.words[0];
    EXPECT_EQ(integer, option == "--count" ? 3 : 7) << c.words[0];
    EXPECT_EQ(colour, option == "--paint" ? 0 : 0xFFFFFF) << c.words[0];
    EXPECT_EQ(customSeen, option == "--word" ? "none" : "good") << c.words[0];
    EXPECT_EQ(parsed.command.delayMicroseconds,
              option == "-delay" ? DEFAULT_HACK_DELAY_MICROSECONDS : 5)
        << c.words[0];
    EXPECT_EQ(parsed.command.windowWidth, option == "-geometry" ? DEFAULT_HACK_WINDOW_WIDTH : 9)
        << c.words[0];
  }
}

TEST(HackCommandLine, UsageListsEveryOptionWithItsRangeAndDefault) {
  const std::string text = HackUsage("meniscus", TestTable());
  std::string usage;
  std::istringstream words(text);
  for (std::string word; words >> word;) {
    usage += (usage.empty() ? "" : " ") + word;
  }
  for (const char* part : {"-root",
                           "XSCREENSAVER_WINDOW",
                           "-window-id ID",
                           "-window a resizable window",
                           "-fps",
                           "-delay N",
                           "-geometry",
                           "--size N",
                           "0.1 to 3",
                           "(default 1.5)",
                           "--count N",
                           "0 to 15",
                           "--tint, --no-tint",
                           "--paint #RRGGBB",
                           "(default 20000)",
                           "--word WORD",
                           "--sysinfo",
                           "--help",
                           "no update check",
                           "no display-mode switch",
                           "no password",
                           "-display NAME",
                           "-visual NAME",
                           "-install",
                           "-sync",
                           "-mono, -pair taken and ignored",
                           "exit status 2"}) {
    EXPECT_NE(usage.find(part), std::string::npos) << part;
  }
  // It fits a terminal.
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LE(line.size(), 79u) << line;
  }
}

} // namespace
