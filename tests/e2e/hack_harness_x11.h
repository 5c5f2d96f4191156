// What the X11 program's whole-program tests share: starting programs and waiting for them to
// end, windows of the test's own, and reading what the screen shows.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A program started by the test, its standard output and error in a file; killed if it still
// runs when the object goes.
class ChildProcess {
public:
  ChildProcess() = default;
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts argv[0] (a path) with the test's environment plus `environment` ("NAME=value"; a
  // "NAME=" with no value removes NAME). False when it cannot be started.
  bool Start(const std::vector<std::string>& argv,
             const std::vector<std::string>& environment = {});
  // Waits up to `seconds` for the program to end; true with its exit status (128 + signal when a
  // signal ended it) when it did.
  bool WaitForExit(double seconds, int* status);
  void Signal(int signal) const;
  bool Running();
  pid_t Pid() const { return pid_; }
  // What the program wrote to standard output and error so far.
  std::string Output() const;

private:
  pid_t pid_ = -1;
  std::string outputPath_;
};

// The processes running the program at `path`, by their executable, leaving out zombies (which
// a process that is not the test's child may stay as for a while).
std::vector<pid_t> ProcessesOf(const std::string& path);

// Runs a program to its end (at most `seconds`); returns its exit status, or -1.
int RunToEnd(const std::vector<std::string>& argv, double seconds, std::string* output,
             const std::vector<std::string>& environment = {});

// Polls `condition` every 20 ms until it holds or `seconds` have passed.
bool WaitUntil(const std::function<bool()>& condition, double seconds);

// What a window shows: RGB, top row first.
struct ScreenPicture {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgb;

  const uint8_t* At(int32_t x, int32_t y) const { return &rgb[(size_t(y) * width + x) * 3]; }
};

// What a shown window shows; an empty picture when the window is not shown.
ScreenPicture ReadWindow(Display* display, Window window);
// Writes the picture as a binary PPM, to be looked at when a test fails.
void WritePicture(const ScreenPicture& picture, const std::string& path);

// The share (0 to 1) of pixels that differ from `colour` (0xRRGGBB) in any channel by more than
// 24.
double ShareUnlike(const ScreenPicture& picture, uint32_t colour);
// The share of pixels that differ between two pictures of one size by more than 16.
double ShareChanged(const ScreenPicture& a, const ScreenPicture& b);
// True when the picture shows a lit surface: not one flat colour, with a bright highlight (some
// pixel with channels summing to 600 or more) and shading (a spread of at least 150 between
// the darkest and the brightest quarter of its pixels).
bool LooksLit(const ScreenPicture& picture);

// A plain window of the test's own on the default visual, filled with `background`, mapped at
// 0, 0 without a window manager's decorations.
Window MakeTestWindow(Display* display, int32_t width, int32_t height, uint32_t background);

// A shown top-level window whose WM_CLASS instance is `instance`, or 0.
Window FindWindowByClass(Display* display, const char* instance);

// "0x1a00007".
std::string HexId(Window window);

// The built program under test.
const char* MeniscusPath();
