// The movement page of the settings dialog, which the liquid effect adds after its liquid page:
// "Enable Movement" and the amplitude and time of the four oscillators.
#pragma once

#include <windows.h>

// Fills the page's controls from the movement settings.
void FillMovementPage(HWND page);
// The page's control changes: the check box, the number boxes and "Defaults".
void OnMovementPageCommand(HWND page, int id, UINT notification);
