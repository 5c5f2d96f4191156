// The X11 program's command line: the hack contract's options and an effect's table of options,
// each accepted in its forms and refused, with a message naming it, outside its values.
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

bool ApplyWord(const char* value, std::string* message) {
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

Parsed Parse(std::vector<const char*> words) {
  number = 1.5f;
  integer = 3;
  toggle = 1;
  colour = 0;
  customSeen.clear();
  words.insert(words.begin(), "meniscus");
  Parsed parsed;
  parsed.ok = ParseHackCommandLine(static_cast<int>(words.size()), words.data(), TestTable(),
                                   &parsed.command, &parsed.message);
  return parsed;
}

TEST(HackCommandLine, NothingMeansItsOwnWindowAtFullSpeed) {
  const Parsed parsed = Parse({});
  ASSERT_TRUE(parsed.ok);
  EXPECT_EQ(parsed.command.target, HackTarget::OwnWindow);
  EXPECT_EQ(parsed.command.delayMicroseconds, 0);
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
      {{"-root"}, HackTarget::Root, 0, 0, false},
      {{"--root"}, HackTarget::Root, 0, 0, false},
      {{"-window-id", "12345"}, HackTarget::WindowId, 12345, 0, false},
      {{"--window-id=0x2a00007"}, HackTarget::WindowId, 0x2a00007, 0, false},
      {{"-window-id", "0XFFFFFFFF"}, HackTarget::WindowId, 0xFFFFFFFF, 0, false},
      {{"-root", "-window"}, HackTarget::OwnWindow, 0, 0, false},
      {{"-fps", "-delay", "20000"}, HackTarget::OwnWindow, 0, 20000, true},
      {{"--fps", "--no-fps", "--delay=0"}, HackTarget::OwnWindow, 0, 0, false},
      {{"-delay", "10000000"}, HackTarget::OwnWindow, 0, 10000000, false},
  };
  for (const auto& c : cases) {
    const Parsed parsed = Parse(c.words);
    ASSERT_TRUE(parsed.ok) << c.words[0] << ": " << parsed.message;
    EXPECT_EQ(parsed.command.target, c.target) << c.words[0];
    EXPECT_EQ(parsed.command.windowId, c.windowId) << c.words[0];
    EXPECT_EQ(parsed.command.delayMicroseconds, c.delay) << c.words[0];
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

TEST(HackCommandLine, ReadsTheWindowsSize) {
  const Parsed parsed = Parse({"-geometry", "1024x768"});
  ASSERT_TRUE(parsed.ok) << parsed.message;
  EXPECT_EQ(parsed.command.windowWidth, 1024);
  EXPECT_EQ(parsed.command.windowHeight, 768);
}

TEST(HackCommandLine, HelpAndSystemInfoAreAskedFor) {
  EXPECT_TRUE(Parse({"--help"}).command.help);
  EXPECT_TRUE(Parse({"-h"}).command.help);
  EXPECT_TRUE(Parse({"--sysinfo"}).command.systemInfo);
  EXPECT_FALSE(Parse({"-root"}).command.help);
}

TEST(HackCommandLine, RefusesWhatItCannotUseAndSaysWhy) {
  const struct {
    std::vector<const char*> words;
    const char* messagePart;
  } cases[] = {
      {{"--size", "3.01"}, "--size takes a number from 0.1 to 3, not \"3.01\""},
      {{"--size", "0.09"}, "from 0.1 to 3"},
      {{"--size", "2x"}, "not \"2x\""},
      {{"--size", ""}, "not \"\""},
      {{"--size", "nan"}, "not \"nan\""},
      {{"--size", "inf"}, "not \"inf\""},
      {{"--size", "1e999"}, "not \"1e999\""},
      {{"--size"}, "-size needs a value"},
      {{"--count", "16"}, "--count takes a whole number from 0 to 15, not \"16\""},
      {{"--count", "-1"}, "not \"-1\""},
      {{"--count", "2.5"}, "not \"2.5\""},
      {{"--count", "99999999999999999999"}, "whole number"},
      {{"--paint", "#12345"}, "--paint takes a colour as #RRGGBB, not \"#12345\""},
      {{"--paint", "#12345g"}, "#RRGGBB"},
      {{"--paint", "red"}, "#RRGGBB"},
      {{"--tint=1"}, "-tint takes no value"},
      {{"--no-size"}, "unknown option \"--no-size\""},
      {{"--word", "bad"}, "--word refuses bad"},
      {{"--sizes", "1"}, "unknown option \"--sizes\""},
      {{"-"}, "unexpected argument \"-\""},
      {{"1"}, "unexpected argument \"1\""},
      {{"-window-id", "0"}, "-window-id takes a window number"},
      {{"-window-id", "0x"}, "not \"0x\""},
      {{"-window-id", "12ab"}, "not \"12ab\""},
      {{"-window-id", "-5"}, "not \"-5\""},
      {{"-window-id", "0x100000000"}, "not \"0x100000000\""},
      {{"-window-id"}, "-window-id needs a value"},
      {{"-delay", "-1"}, "-delay takes microseconds from 0 to 10000000, not \"-1\""},
      {{"-delay", "10000001"}, "not \"10000001\""},
      {{"-delay", "fast"}, "not \"fast\""},
      {{"-geometry", "0x768"}, "-geometry takes WIDTHxHEIGHT"},
      {{"-geometry", "1024x"}, "WIDTHxHEIGHT"},
      {{"-geometry", "1024x768+0+0"}, "WIDTHxHEIGHT"},
      {{"-geometry", "16385x10"}, "WIDTHxHEIGHT"},
      {{"-root=1"}, "-root takes no value"},
      {{"-roots"}, "unknown option"},
  };
  for (const auto& c : cases) {
    const Parsed parsed = Parse(c.words);
    EXPECT_FALSE(parsed.ok) << c.words[0];
    EXPECT_NE(parsed.message.find(c.messagePart), std::string::npos)
        << c.words[0] << ": " << parsed.message;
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
                           "--word WORD",
                           "--sysinfo",
                           "--help",
                           "no update check",
                           "no display-mode switch",
                           "no password",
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
