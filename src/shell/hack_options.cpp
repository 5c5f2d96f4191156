// Reading the X11 program's command line: the hack contract's own options, then the effect's
// table. Values are checked completely (the whole text must read, and fall in range); one that
// does not is said and replaced by the option's default, as stock hacks do, while an option
// that does not exist ends the program.
#include "shell/hack_options.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint64_t LARGEST_WINDOW_ID = 0xFFFFFFFFu;

// The option's name without its one or two leading dashes, and the value written after an
// equals sign, if any. Returns false for a word that is not an option.
bool SplitOption(const char* word, std::string* name, std::string* inlineValue, bool* hasInline) {
  if (word[0] != '-' || word[1] == '\0') {
    return false;
  }
  const char* start = word[1] == '-' ? word + 2 : word + 1;
  const char* equals = std::strchr(start, '=');
  *hasInline = equals != nullptr;
  if (equals != nullptr) {
    name->assign(start, equals);
    inlineValue->assign(equals + 1);
  } else {
    name->assign(start);
    inlineValue->clear();
  }
  return !name->empty();
}

bool ReadDouble(const char* text, double* value) {
  if (text[0] == '\0') {
    return false;
  }
  char* end = nullptr;
  errno = 0;
  const double read = std::strtod(text, &end);
  if (*end != '\0' || errno == ERANGE || !std::isfinite(read)) {
    return false;
  }
  *value = read;
  return true;
}

bool ReadInteger(const char* text, int64_t* value) {
  if (text[0] == '\0') {
    return false;
  }
  char* end = nullptr;
  errno = 0;
  const long long read = std::strtoll(text, &end, 10);
  if (*end != '\0' || errno == ERANGE) {
    return false;
  }
  *value = read;
  return true;
}

// Shortest text for a range end: 20, 0.1, 3.
std::string NumberText(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

std::string Quoted(const char* value) {
  return std::string("\"") + value + "\"";
}

bool Refuse(std::string* message, const std::string& text) {
  *message = text;
  return false;
}

// The refusal of a value: what the option takes.
std::string Accepted(const EffectOption& option) {
  const std::string name = std::string("--") + option.name;
  switch (option.kind) {
  case EffectOptionKind::Number:
    return name + " takes a number from " + NumberText(option.low) + " to " +
           NumberText(option.high);
  case EffectOptionKind::Integer:
  case EffectOptionKind::ScaledInteger:
    return name + " takes a whole number from " + NumberText(option.low) + " to " +
           NumberText(option.high);
  case EffectOptionKind::Colour:
    return name + " takes a colour (#RRGGBB, rgb:R/G/B or a name)";
  case EffectOptionKind::Custom:
  case EffectOptionKind::Switch:
    break;
  }
  return name;
}

// Stores the value into the option's target; false (message set for Custom) when it does not
// read or lies out of range.
bool StoreEffectValue(const EffectOption& option, const char* value, ColourNameReader readName,
                      std::string* message) {
  switch (option.kind) {
  case EffectOptionKind::Number: {
    double read = 0;
    if (!ReadDouble(value, &read) || read < option.low || read > option.high) {
      return false;
    }
    *option.number = static_cast<float>(read);
    return true;
  }
  case EffectOptionKind::Integer:
  case EffectOptionKind::ScaledInteger: {
    int64_t read = 0;
    if (!ReadInteger(value, &read) || read < option.low || read > option.high) {
      return false;
    }
    if (option.kind == EffectOptionKind::Integer) {
      *option.integer = static_cast<int32_t>(read);
    } else {
      *option.number = static_cast<float>(static_cast<double>(read) / option.scale);
    }
    return true;
  }
  case EffectOptionKind::Colour:
    return ReadColourSpec(value, readName, option.integer);
  case EffectOptionKind::Custom:
    return option.apply(option.target, value, message);
  case EffectOptionKind::Switch:
    break;
  }
  return false;
}

// A value that does not read leaves the option at its default, and says so.
void ApplyEffectOption(const EffectOption& option, const char* value, ColourNameReader readName,
                       std::vector<std::string>* warnings) {
  std::string refusal;
  if (StoreEffectValue(option, value, readName, &refusal)) {
    return;
  }
  if (refusal.empty()) {
    refusal = Accepted(option) + ", not " + Quoted(value);
  }
  std::string ignored;
  StoreEffectValue(option, option.defaultText, readName, &ignored);
  warnings->push_back(refusal + (option.defaultText[0] != '\0'
                                     ? std::string("; using the default, ") + option.defaultText
                                     : std::string("; ignored")));
}

// The effect's option of that name, or a switch's "no-" form (*negated set).
const EffectOption* FindEffectOption(const EffectOptionTable& effect, const std::string& name,
                                     bool* negated) {
  *negated = false;
  for (size_t k = 0; k < effect.count; ++k) {
    if (name == effect.options[k].name) {
      return &effect.options[k];
    }
  }
  if (name.compare(0, 3, "no-") == 0) {
    for (size_t k = 0; k < effect.count; ++k) {
      if (effect.options[k].kind == EffectOptionKind::Switch &&
          name.compare(3, std::string::npos, effect.options[k].name) == 0) {
        *negated = true;
        return &effect.options[k];
      }
    }
  }
  return nullptr;
}

// A decimal number from the cursor on, within [low, high]; false for none.
bool ReadBoundedNumber(const char** cursor, int64_t low, int64_t high, int64_t* value) {
  if (**cursor < '0' || **cursor > '9') {
    return false;
  }
  char* end = nullptr;
  errno = 0;
  *value = std::strtoll(*cursor, &end, 10);
  *cursor = end;
  return errno != ERANGE && *value >= low && *value <= high;
}

// "+X" or "-X" from the cursor on; *negative for "-".
bool ReadOffset(const char** cursor, int32_t* offset, bool* negative) {
  if (**cursor != '+' && **cursor != '-') {
    return false;
  }
  *negative = **cursor == '-';
  ++*cursor;
  int64_t value = 0;
  if (!ReadBoundedNumber(cursor, 0, MAX_HACK_WINDOW_SIDE, &value)) {
    return false;
  }
  *offset = static_cast<int32_t>(value);
  return true;
}

// The contract's options that take a value. Returns false with a message when the value is bad.
bool ApplyHackValue(const std::string& name, const char* value, HackCommand* command,
                    std::vector<std::string>* warnings, std::string* message) {
  if (name == "window-id") {
    if (!ParseWindowId(value, &command->windowId)) {
      return Refuse(message, "-window-id takes a window number (decimal, or hexadecimal after "
                             "0x), not " +
                                 Quoted(value));
    }
    command->target = HackTarget::WindowId;
    return true;
  }
  if (name == "delay") {
    ReadFrameDelay(value, DEFAULT_HACK_DELAY_MICROSECONDS, &command->delayMicroseconds, warnings);
    return true;
  }
  if (name == "display") {
    command->displayName = value;
    return true;
  }
  if (name == "visual") {
    command->visualName = value;
    return true;
  }
  // geometry
  if (!ReadWindowGeometry(value, &command->windowWidth, &command->windowHeight,
                          &command->placement)) {
    warnings->push_back("-geometry takes WIDTHxHEIGHT+X+Y, sides from 1 to " +
                        std::to_string(MAX_HACK_WINDOW_SIDE) + ", not " + Quoted(value) +
                        "; using the default, " + std::to_string(DEFAULT_HACK_WINDOW_WIDTH) + "x" +
                        std::to_string(DEFAULT_HACK_WINDOW_HEIGHT));
    command->windowWidth = DEFAULT_HACK_WINDOW_WIDTH;
    command->windowHeight = DEFAULT_HACK_WINDOW_HEIGHT;
    command->placement = WindowPlacement{};
  }
  return true;
}

// The contract's options without a value; false when the name is not one of them.
bool ApplyHackFlag(const std::string& name, HackCommand* command) {
  if (name == "root") {
    command->target = HackTarget::Root;
  } else if (name == "window") {
    command->target = HackTarget::OwnWindow;
  } else if (name == "fps") {
    command->showFrameRate = true;
  } else if (name == "no-fps") {
    command->showFrameRate = false;
  } else if (name == "help" || name == "h") {
    command->help = true;
  } else if (name == "sysinfo") {
    command->systemInfo = true;
  } else if (name == "install") {
    command->installColormap = true;
  } else if (name == "sync") {
    command->synchronous = true;
  } else if (name != "mono" && name != "pair") {
    // -mono and -pair are taken and ignored: the surface is drawn in colour, in one window.
    return false;
  }
  return true;
}

bool TakesHackValue(const std::string& name) {
  return name == "window-id" || name == "delay" || name == "geometry" || name == "display" ||
         name == "visual";
}

// The hack contract's options, as the shared reader asks for them.
class HackContractOptions : public FrontEndOptions {
public:
  explicit HackContractOptions(HackCommand* command) : command_(command) {}
  bool TakesValue(const std::string& name) const override { return TakesHackValue(name); }
  bool ApplyFlag(const std::string& name) override { return ApplyHackFlag(name, command_); }
  bool ApplyValue(const std::string& name, const char* value, std::string* message) override {
    return ApplyHackValue(name, value, command_, &warnings, message);
  }

private:
  HackCommand* command_;
};

constexpr size_t USAGE_INDENT = 2;
constexpr size_t USAGE_COLUMN = 30;
constexpr size_t USAGE_WIDTH = 79;

} // namespace

std::string UsageLine(const std::string& option, const std::string& description) {
  std::string text = std::string(USAGE_INDENT, ' ') + option;
  if (text.size() + 1 > USAGE_COLUMN) {
    text += "\n" + std::string(USAGE_COLUMN, ' ');
  } else {
    text += std::string(USAGE_COLUMN - text.size(), ' ');
  }
  size_t lineLength = USAGE_COLUMN;
  size_t start = 0;
  bool firstWord = true;
  while (start < description.size()) {
    size_t end = description.find(' ', start);
    if (end == std::string::npos) {
      end = description.size();
    }
    const std::string word = description.substr(start, end - start);
    if (!firstWord && lineLength + 1 + word.size() > USAGE_WIDTH) {
      text += "\n" + std::string(USAGE_COLUMN, ' ');
      lineLength = USAGE_COLUMN;
      firstWord = true;
    }
    if (!firstWord) {
      text += ' ';
      ++lineLength;
    }
    text += word;
    lineLength += word.size();
    firstWord = false;
    start = end + 1;
  }
  return text + "\n";
}

bool ParseWindowId(const char* text, uint64_t* id) {
  if (text == nullptr || text[0] == '\0') {
    return false;
  }
  const bool hex = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const char* digits = hex ? text + 2 : text;
  const char* end = digits + std::strlen(digits);
  uint64_t value = 0;
  const auto [stop, error] = std::from_chars(digits, end, value, hex ? 16 : 10);
  if (error != std::errc() || stop != end || value == 0 || value > LARGEST_WINDOW_ID) {
    return false;
  }
  *id = value;
  return true;
}

void ReadFrameDelay(const char* value, int64_t defaultMicroseconds, int64_t* microseconds,
                    std::vector<std::string>* warnings) {
  int64_t read = 0;
  if (!ReadInteger(value, &read) || read < 0 || read > MAX_HACK_DELAY_MICROSECONDS) {
    warnings->push_back("-delay takes microseconds from 0 to " +
                        std::to_string(MAX_HACK_DELAY_MICROSECONDS) + ", not " + Quoted(value) +
                        "; using the default, " + std::to_string(defaultMicroseconds));
    read = defaultMicroseconds;
  }
  *microseconds = read;
}

bool ReadWindowGeometry(const char* text, int32_t* width, int32_t* height,
                        WindowPlacement* placement) {
  const char* cursor = text[0] == '=' ? text + 1 : text;
  int64_t sides[2] = {*width, *height};
  const bool sized = *cursor >= '0' && *cursor <= '9';
  if (sized) {
    if (!ReadBoundedNumber(&cursor, 1, MAX_HACK_WINDOW_SIDE, &sides[0]) ||
        (*cursor != 'x' && *cursor != 'X')) {
      return false;
    }
    ++cursor;
    if (!ReadBoundedNumber(&cursor, 1, MAX_HACK_WINDOW_SIDE, &sides[1])) {
      return false;
    }
  }
  WindowPlacement placed;
  if (*cursor != '\0') {
    if (!ReadOffset(&cursor, &placed.x, &placed.fromRight) ||
        !ReadOffset(&cursor, &placed.y, &placed.fromBottom)) {
      return false;
    }
    placed.given = true;
  }
  if (*cursor != '\0' || (!sized && !placed.given)) {
    return false;
  }
  *width = static_cast<int32_t>(sides[0]);
  *height = static_cast<int32_t>(sides[1]);
  if (placed.given) {
    *placement = placed;
  }
  return true;
}

bool ParseCommandLine(int argc, const char* const* argv, const EffectOptionTable& effect,
                      FrontEndOptions& frontEnd, std::string* message) {
  for (int k = 1; k < argc; ++k) {
    std::string name;
    std::string inlineValue;
    bool hasInline = false;
    if (!SplitOption(argv[k], &name, &inlineValue, &hasInline)) {
      return Refuse(message, "unexpected argument " + Quoted(argv[k]) + " (options start with -)");
    }
    bool negated = false;
    const EffectOption* option = FindEffectOption(effect, name, &negated);
    const bool takesValue =
        option != nullptr ? option->kind != EffectOptionKind::Switch : frontEnd.TakesValue(name);
    if (!takesValue) {
      if (hasInline) {
        return Refuse(message, "-" + name + " takes no value");
      }
      if (option != nullptr) {
        *option->integer = negated ? 0 : 1;
        continue;
      }
      if (!frontEnd.ApplyFlag(name)) {
        return Refuse(message, "unknown option " + Quoted(argv[k]));
      }
      continue;
    }
    const char* value = nullptr;
    if (hasInline) {
      value = inlineValue.c_str();
    } else if (k + 1 < argc) {
      value = argv[++k];
    } else {
      return Refuse(message, "-" + name + " needs a value");
    }
    if (option != nullptr) {
      ApplyEffectOption(*option, value, effect.readColourName, &frontEnd.warnings);
    } else if (!frontEnd.ApplyValue(name, value, message)) {
      return false;
    }
  }
  return true;
}

bool ParseHackCommandLine(int argc, const char* const* argv, const EffectOptionTable& effect,
                          HackCommand* command, std::string* message) {
  HackContractOptions contract(command);
  const bool read = ParseCommandLine(argc, argv, effect, contract, message);
  command->warnings = contract.warnings;
  return read;
}

std::string EffectUsage(const EffectOptionTable& effect) {
  std::string text;
  std::string kept;
  for (size_t k = 0; k < effect.count; ++k) {
    const EffectOption& option = effect.options[k];
    if (option.withoutEffect) {
      kept += std::string(kept.empty() ? "" : ", ") + "--" + option.name;
      continue;
    }
    std::string left = std::string("--") + option.name;
    if (option.kind == EffectOptionKind::Switch) {
      left += ", --no-" + std::string(option.name);
    } else {
      left += std::string(" ") + option.valueName;
    }
    std::string right = option.help;
    if (option.kind == EffectOptionKind::Number || option.kind == EffectOptionKind::Integer ||
        option.kind == EffectOptionKind::ScaledInteger) {
      right += ", " + NumberText(option.low) + " to " + NumberText(option.high);
    }
    if (option.defaultText[0] != '\0') {
      right += std::string(" (default ") + option.defaultText + ")";
    }
    text += UsageLine(left, right);
  }
  if (!kept.empty()) {
    text += UsageLine(kept, "still taken, so that older command lines run, but without effect");
  }
  return text;
}

std::string HackUsage(const char* program, const EffectOptionTable& effect) {
  std::string text = std::string("Usage: ") + program + " [options]\n\nWhere to draw:\n";
  text += UsageLine("-root", "the root window, or the virtual root that XScreenSaver names in "
                             "XSCREENSAVER_WINDOW");
  text += UsageLine("-window-id ID", "a window another program made (decimal, or hexadecimal "
                                     "after 0x)");
  text += UsageLine("-window", "a resizable window of its own (the default); q or Escape closes "
                               "it");
  text += UsageLine("-geometry WxH+X+Y", "that window's size and place (default " +
                                             std::to_string(DEFAULT_HACK_WINDOW_WIDTH) + "x" +
                                             std::to_string(DEFAULT_HACK_WINDOW_HEIGHT) + ")");
  text += UsageLine("-display NAME", "the X display to draw on (default $DISPLAY)");
  text += UsageLine("-visual NAME", "that window's visual: default, best, TrueColor, DirectColor "
                                    "or a visual id (default: the best one OpenGL draws into)");
  text += UsageLine("-install", "give that window a colormap of its own");
  text += UsageLine("-sync", "wait for the X server's answer to every request (for debugging)");
  text += UsageLine("-mono, -pair", "taken and ignored: the surface is drawn in colour, in one "
                                    "window");
  text += "\nFrames:\n";
  text += UsageLine("-fps", "show the frame rate (default off)");
  text += UsageLine("-delay N", "microseconds to wait after each frame, on top of drawing no "
                                "more frames than the display shows, 0 to " +
                                    std::to_string(MAX_HACK_DELAY_MICROSECONDS) + " (default " +
                                    std::to_string(DEFAULT_HACK_DELAY_MICROSECONDS) + ")");
  text += "\nThe liquid:\n";
  text += EffectUsage(effect);
  text += "\nOther:\n";
  text += UsageLine("--sysinfo", "print the system report (for support mails) and end");
  text += UsageLine("--help", "print this text and end");
  text += "\nEvery option may be written with one dash or two. An option that does not exist\n"
          "ends the program with exit status 2; a value that does not read, or lies out of\n"
          "range, is said on standard error and the option keeps its default. There is no\n"
          "configuration file: the settings are these options, which XScreenSaver's\n"
          "settings program writes from meniscus.xml.\n"
          "\nOn Linux there is no update check (the distribution updates the program), no\n"
          "display-mode switch, and no password: the XScreenSaver daemon locks the screen.\n";
  return text;
}
