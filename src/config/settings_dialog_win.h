// The dialog procedure shared by the settings dialog and all its pages.
#pragma once

#include <windows.h>

INT_PTR CALLBACK SettingsDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
