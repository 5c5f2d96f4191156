// The saver run of the X11 program: the application object drawn as an XScreenSaver hack into the
// window the command line names, until it is told to stop.
#pragma once

#include "shell/hack_options.h"
#include "shell/saver_app.h"

// Exit statuses of the program.
constexpr int HACK_EXIT_OK = 0;
constexpr int HACK_EXIT_FAILED = 1; // no display, no such window, no OpenGL
constexpr int HACK_EXIT_USAGE = 2;  // a refused command line

// Opens the display, finds or makes the window, lets the application take its desktop snapshot
// (Prepare) before its own window is shown, then calls Init and one Update per frame, Resize
// when the window's size changes, and Shutdown at the end. Ends with HACK_EXIT_OK on SIGTERM or
// SIGINT, when the window is destroyed or closed, or on q or Escape in its own window;
// HACK_EXIT_FAILED, with a message on standard error, when it cannot start.
int RunHack(SaverApp& app, const HackCommand& command);
