// A private headless sway for the Wayland program's whole-program tests: started as an
// unprivileged user (sway refuses root) in a runtime folder of its own, with outputs of the
// test's sizes, no Xwayland and no input devices but those the tests inject; screenshots per
// output with grim, keys with wtype, the pointer through the virtual-pointer helper.
#pragma once

#include <string>
#include <vector>

#include "hack_harness_x11.h"

// An output to make: its size in pixels.
struct SwayOutput {
  int width;
  int height;
};

class SwaySession {
public:
  SwaySession() = default;
  ~SwaySession();
  SwaySession(const SwaySession&) = delete;
  SwaySession& operator=(const SwaySession&) = delete;

  // The path of a program the session needs that is not installed, or "".
  static std::string MissingTool();
  // Starts sway with these outputs, named HEADLESS-1, HEADLESS-2, ... (config: extra lines of
  // sway's configuration). False with a reason in *why when it does not come up.
  bool Start(const std::vector<SwayOutput>& outputs, const std::string& config, std::string* why);
  // Adds an output of that size while sway runs; returns its name, or "" when sway refused.
  std::string AddOutput(SwayOutput size);
  // Runs swaymsg with these words; true when it succeeded.
  bool Command(const std::string& words);

  // What the output shows now; an empty picture when grim cannot read it.
  ScreenPicture Screenshot(const std::string& output);
  // Holds `key` (an X keysym name such as "a") down for 300 ms through wtype's virtual keyboard,
  // pressed once the keyboard has been there for keyboardFirstMs.
  bool PressKey(const std::string& key, int keyboardFirstMs = 0);

  // The environment a client of this sway runs with.
  std::vector<std::string> ClientEnvironment() const;
  // sway's own output so far, for a failure message.
  std::string Log() const { return sway_.Output(); }
  // A scratch folder of the session's, removed with it.
  const std::string& Folder() const { return folder_; }

private:
  std::string folder_;
  std::string runtime_;
  std::string socket_;
  int outputCount_ = 0;
  ChildProcess sway_;
};

// A private headless weston (no layer shell, no screen copy: what GNOME's users meet), started
// the same way; there are no screenshots of it.
class WestonSession {
public:
  WestonSession() = default;
  ~WestonSession();
  WestonSession(const WestonSession&) = delete;
  WestonSession& operator=(const WestonSession&) = delete;

  // The path of weston when it is not installed, or "".
  static std::string MissingTool();
  bool Start(std::string* why);
  std::vector<std::string> ClientEnvironment() const;

private:
  std::string folder_;
  ChildProcess weston_;
};

// The built programs under test.
const char* MeniscusWaylandPath();
const char* VirtualPointerPath();
