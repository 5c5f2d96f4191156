// The saver window: its class, its window procedure with the close rules, and the finder of open
// browser windows used after the run.
#pragma once

#include <windows.h>

#include "common/scoped_dc_win.h"
#include "shell/close_rules.h"
#include "update/updater.h"

// Size of the class-name and title buffers.
constexpr int32_t WINDOW_TEXT_SIZE = 256;
// Size of the buffer a top-level window's title is read into.
constexpr int32_t BROWSER_TITLE_SIZE = 260;
// How long the browser search waits for one window to give its title.
constexpr UINT BROWSER_TITLE_TIMEOUT_MS = 200;
// The message that runs the password verification on the window and returns its result.
constexpr UINT WM_VERIFY_PASSWORD = WM_APP;

// The window made by Run; null before.
extern HWND saverWindow;
// The update check of the run, which sees every message of the window first; null outside a run.
extern Updater* runUpdater;
// The close rules of the window, started afresh when the window is created (for the mode that
// currentMode holds then).
extern CloseRules closeRules;

// Registers the saver window class under that name; false when the system refuses.
bool RegisterSaverClass(const char* className);

LRESULT CALLBACK SaverWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// EnumWindows callback: sets *(bool*)found when the window's title is a browser's. Always
// continues the enumeration; a window that does not answer within BROWSER_TITLE_TIMEOUT_MS is
// passed over.
BOOL CALLBACK BrowserWindowFinder(HWND window, LPARAM found);
