// Decisions of the saver run that need no window: when the message loop waits instead of
// drawing, and which window titles belong to a web browser.
#pragma once

#include <cstdint>

// True when the loop, finding no message, waits for one instead of drawing a frame: while the
// effect is not ready, or while rendering is suspended and the user chose to stop then.
bool LoopShouldWait(bool notReady, bool suspended, int32_t stopWhenMonitorOff);

// True for the title of a browser's main window: " - Netscape" anywhere, or
// " - Microsoft Internet Explorer" in a title that shows no local path (":\").
bool IsBrowserWindowTitle(const char* title);
