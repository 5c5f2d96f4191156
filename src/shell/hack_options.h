// The command line of the X11 program, read the way XScreenSaver starts its hacks: where to draw
// (-root, -window-id, -window), the frame-rate text, the delay between frames, and the options
// an effect declares in a table of its own. Every option takes one dash or two.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Where the program draws.
enum class HackTarget {
  OwnWindow, // a resizable window of its own (-window, and the default)
  Root,      // the root window, or the virtual root named by XSCREENSAVER_WINDOW (-root)
  WindowId,  // a window another program made (-window-id ID)
};

// Largest delay between frames that -delay accepts: ten seconds.
constexpr int64_t MAX_HACK_DELAY_MICROSECONDS = 10000000;
// Size of the program's own window when -geometry does not give one.
constexpr int32_t DEFAULT_HACK_WINDOW_WIDTH = 800;
constexpr int32_t DEFAULT_HACK_WINDOW_HEIGHT = 600;
constexpr int32_t MAX_HACK_WINDOW_SIDE = 16384;

struct HackCommand {
  HackTarget target = HackTarget::OwnWindow;
  uint64_t windowId = 0; // for HackTarget::WindowId
  int32_t windowWidth = DEFAULT_HACK_WINDOW_WIDTH;
  int32_t windowHeight = DEFAULT_HACK_WINDOW_HEIGHT;
  bool showFrameRate = false;
  int64_t delayMicroseconds = 0;
  bool help = false;
  bool systemInfo = false;
};

// How an effect option takes its value.
enum class EffectOptionKind {
  Number,  // a decimal number within [low, high], stored into *number
  Integer, // a whole number within [low, high], stored into *integer
  Switch,  // --name sets *integer to 1, --no-name sets it to 0; takes no value
  Colour,  // #RRGGBB (the # may be left out), stored into *integer as 0x00BBGGRR
  Custom,  // any text, handed to apply, which returns false with a message to refuse it
};

struct EffectOption {
  const char* name; // without dashes: "complexity"
  EffectOptionKind kind;
  const char* valueName; // shown in the usage text: "N", "#RRGGBB"
  const char* help;      // one line
  const char* defaultText;
  double low = 0;
  double high = 0;
  float* number = nullptr;
  int32_t* integer = nullptr;
  bool (*apply)(const char* value, std::string* message) = nullptr;
};

struct EffectOptionTable {
  const EffectOption* options = nullptr;
  size_t count = 0;
};

// The options of a program's own that the effect's table does not name, for ParseCommandLine.
class FrontEndOptions {
public:
  virtual ~FrontEndOptions() = default;
  virtual bool TakesValue(const std::string& name) const = 0;
  // A switch of that name (without dashes); false when there is none.
  virtual bool ApplyFlag(const std::string& name) = 0;
  // An option that takes a value; false with a message of one line when the value is bad.
  virtual bool ApplyValue(const std::string& name, const char* value, std::string* message) = 0;
};

// Reads argv[1 .. argc-1]: the effect's options into their targets, every other word through
// frontEnd. Returns false with a message of one line (naming the option and the accepted values)
// for an unknown option, a missing value, a value that does not read or is out of range. Values
// read before the fault may already be stored.
bool ParseCommandLine(int argc, const char* const* argv, const EffectOptionTable& effect,
                      FrontEndOptions& frontEnd, std::string* message);

// -delay's value: microseconds from 0 to MAX_HACK_DELAY_MICROSECONDS. False with a message.
bool ReadFrameDelay(const char* value, int64_t* microseconds, std::string* message);

// Reads argv[1 .. argc-1] into command and the effect's targets. Returns false with a message of
// one line (naming the option and the accepted values) for an unknown option, a missing value, a
// value that does not read or is out of range; the program then ends with status 2. Values read
// before the fault may already be stored.
bool ParseHackCommandLine(int argc, const char* const* argv, const EffectOptionTable& effect,
                          HackCommand* command, std::string* message);

// The usage text of --help: every option with its values, range and default, and what the
// program leaves to the system on Linux.
std::string HackUsage(const char* program, const EffectOptionTable& effect);

// One option of a usage text: its words from the third column, its description from the
// thirtieth, wrapped at word ends to lines of at most 79 characters.
std::string UsageLine(const std::string& option, const std::string& description);
// The usage text's lines for every option of the effect's table, with ranges and defaults.
std::string EffectUsage(const EffectOptionTable& effect);

// Reads a window number as X11 programs print them: decimal, or hexadecimal after 0x. Returns
// false for anything else, for 0 and for numbers above 32 bits.
bool ParseWindowId(const char* text, uint64_t* id);
