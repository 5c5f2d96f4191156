// The dialog procedure shared by the settings dialog and all its pages, and the pieces of the
// framework's handling that live beside it.
#pragma once

#include <windows.h>

class SaverApp;

INT_PTR CALLBACK SettingsDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The settings dialog itself while it is open (the window of template 2003), else null.
HWND SettingsDialogWindow();

// General page: tooltips, controls from the settings, and its control changes.
void AddGeneralPageTooltips(HWND page);
void FillGeneralPage(const SaverApp& app, HWND page);
void OnGeneralPageCommand(SaverApp& app, HWND page, int id, UINT notification);

// System information page: the about text, and the copy of the report to the clipboard.
void FillAboutText(HWND page, const char* title);
void CopySystemInformation(HWND page);
