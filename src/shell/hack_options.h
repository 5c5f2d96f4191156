// The command line of the X11 program, read the way XScreenSaver starts its hacks: where to draw
// (-root, -window-id, -window), the X options every stock hack takes, the frame-rate text, the
// wait per frame, and the options an effect declares in a table of its own. Every option takes
// one dash or two.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/colour_spec.h"

// Where the program draws.
enum class HackTarget {
  OwnWindow, // a resizable window of its own (-window, and the default)
  Root,      // the root window, or the virtual root named by XSCREENSAVER_WINDOW (-root)
  WindowId,  // a window another program made (-window-id ID)
};

// Largest delay between frames that -delay accepts: ten seconds.
constexpr int64_t MAX_HACK_DELAY_MICROSECONDS = 10000000;
// The X11 program's wait after each frame, on top of the pacing to the display, as the stock GL
// hacks' defaults are.
constexpr int64_t DEFAULT_HACK_DELAY_MICROSECONDS = 20000;
// Size of the program's own window when -geometry does not give one.
constexpr int32_t DEFAULT_HACK_WINDOW_WIDTH = 800;
constexpr int32_t DEFAULT_HACK_WINDOW_HEIGHT = 600;
constexpr int32_t MAX_HACK_WINDOW_SIDE = 16384;

// Where -geometry puts the program's own window: from the left or top edge of the screen, or
// (a negative offset, "-0") from its right or bottom edge.
struct WindowPlacement {
  bool given = false;
  int32_t x = 0;
  int32_t y = 0;
  bool fromRight = false;
  bool fromBottom = false;
};

struct HackCommand {
  HackTarget target = HackTarget::OwnWindow;
  uint64_t windowId = 0; // for HackTarget::WindowId
  int32_t windowWidth = DEFAULT_HACK_WINDOW_WIDTH;
  int32_t windowHeight = DEFAULT_HACK_WINDOW_HEIGHT;
  WindowPlacement placement;
  std::string displayName;      // -display; empty for $DISPLAY
  std::string visualName;       // -visual: a class name, "default", "best" or a visual id; empty
  bool installColormap = false; // -install: the program's window gets a colormap of its own
  bool synchronous = false;     // -sync: every X request waits for its answer
  bool showFrameRate = false;
  int64_t delayMicroseconds = DEFAULT_HACK_DELAY_MICROSECONDS;
  bool help = false;
  bool systemInfo = false;
  // One line for each value that did not read and was replaced by its default.
  std::vector<std::string> warnings;
};

// How an effect option takes its value.
enum class EffectOptionKind {
  Number,        // a decimal number within [low, high], stored into *number
  Integer,       // a whole number within [low, high], stored into *integer
  ScaledInteger, // a whole number within [low, high], stored into *number divided by scale
  Switch,        // --name sets *integer to 1, --no-name sets it to 0; takes no value
  Colour,        // a colour as ReadColourSpec reads it, stored into *integer as 0x00BBGGRR
  Custom, // any text, handed to apply with target, which returns false with a message to refuse it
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
  void* target = nullptr; // what apply writes to
  bool (*apply)(void* target, const char* value, std::string* message) = nullptr;
  double scale = 1; // for ScaledInteger
  // Still read, so that older command lines run, but not offered: it changes nothing.
  bool withoutEffect = false;
};

struct EffectOptionTable {
  const EffectOption* options = nullptr;
  size_t count = 0;
  // Colour names and the other forms of the front end's window system, or null.
  ColourNameReader readColourName = nullptr;
};

// The options of a program's own that the effect's table does not name, for ParseCommandLine.
class FrontEndOptions {
public:
  virtual ~FrontEndOptions() = default;
  virtual bool TakesValue(const std::string& name) const = 0;
  // A switch of that name (without dashes); false when there is none.
  virtual bool ApplyFlag(const std::string& name) = 0;
  // An option that takes a value; false with a message of one line when the command line cannot
  // run at all. A value that merely does not read becomes a line of warnings and its default.
  virtual bool ApplyValue(const std::string& name, const char* value, std::string* message) = 0;

  // One line for each value that did not read and was replaced by its default: the settings
  // program may save a slip of the user's, and that must not keep the saver from running.
  std::vector<std::string> warnings;
};

// Reads argv[1 .. argc-1]: the effect's options into their targets, every other word through
// frontEnd. Returns false with a message of one line for an unknown option, a missing value, a
// word that is no option or a value the front end refuses; the program then ends with status 2.
// An effect value that does not read or lies out of range takes the option's default and adds a
// line (naming the option, the accepted values and the default) to frontEnd.warnings.
bool ParseCommandLine(int argc, const char* const* argv, const EffectOptionTable& effect,
                      FrontEndOptions& frontEnd, std::string* message);

// -delay's value: microseconds from 0 to MAX_HACK_DELAY_MICROSECONDS. A value that does not read
// leaves defaultMicroseconds and adds a line to warnings.
void ReadFrameDelay(const char* value, int64_t defaultMicroseconds, int64_t* microseconds,
                    std::vector<std::string>* warnings);

// ParseCommandLine with the hack contract's options, into command (command->warnings).
bool ParseHackCommandLine(int argc, const char* const* argv, const EffectOptionTable& effect,
                          HackCommand* command, std::string* message);

// Reads -geometry's value as X programs write it: "WxH", "WxH+X+Y", "+X+Y", offsets negative
// from the right or bottom edge, sides from 1 to MAX_HACK_WINDOW_SIDE. False for anything else.
bool ReadWindowGeometry(const char* text, int32_t* width, int32_t* height,
                        WindowPlacement* placement);

// The usage text of --help: every option with its values, range and default, and what the
// program leaves to the system on Linux.
std::string HackUsage(const char* program, const EffectOptionTable& effect);

// One option of a usage text: its words from the third column, its description from the
// thirtieth, wrapped at word ends to lines of at most 79 characters.
std::string UsageLine(const std::string& option, const std::string& description);
// The usage text's lines for every option of the effect's table, with ranges and defaults, and a
// line naming those kept only for older command lines.
std::string EffectUsage(const EffectOptionTable& effect);

// Reads a window number as X11 programs print them: decimal, or hexadecimal after 0x. Returns
// false for anything else, for 0 and for numbers above 32 bits.
bool ParseWindowId(const char* text, uint64_t* id);
