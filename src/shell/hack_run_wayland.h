// The saver run of the Wayland program: the application object drawn on every output of the
// compositor, as a layer-shell overlay or as fullscreen windows, until the user or a signal ends
// it.
#pragma once

#include "shell/saver_app.h"
#include "shell/wayland_command.h"

// Connects to the compositor in $WAYLAND_DISPLAY, lets the application take its desktop snapshot
// (Prepare) before any surface of its own is shown, gives every output a surface, calls Init on
// the first one to be configured, then draws each output when its frame callback says the last
// frame is shown: Update (one Step) on the first ready output when the next step is due, at the
// fastest output's refresh rate through the frame pacer, and Render of the newest step on the
// others, so every output runs at its own rate. Shutdown at the end.
//
// A key (pressed or released, or already held when the keyboard enters), a mouse button, a touch,
// or the mouse-move rule of CloseRules ends it with HACK_EXIT_OK, and so do the compositor closing
// a fullscreen window and, where the compositor offers ext-idle-notify, input that went to another
// client once a second passed without any. SIGTERM and SIGINT end it by the signal, after the
// clean-up. It ends with HACK_EXIT_FAILED and a message on standard error when it cannot start (no
// compositor, no layer shell without --fullscreen, no OpenGL) or when the compositor goes away.
int RunWaylandSaver(SaverApp& app, const WaylandCommand& command);
