// The dialog procedure shared by the settings dialog and all its pages, and the pieces of the
// framework's handling that live beside it.
#pragma once

#include <windows.h>

class SaverApp;

INT_PTR CALLBACK SettingsDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The framework's handling of one message of the dialog or a page, in three steps around the
// effect's hooks (SaverApp::OnDialogMessage): Begin makes app the object the handlers work on and
// follows a tab change; Handle is the framework's own handling; End forgets the dialog once it is
// destroyed, so that a later dialog in the process starts afresh.
void BeginSettingsDialogMessage(SaverApp& app, UINT message, LPARAM lParam);
LRESULT HandleSettingsDialogMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void EndSettingsDialogMessage(HWND window, UINT message);

// The settings dialog itself while it is open (the window of template 2003), else null.
HWND SettingsDialogWindow();

// General page: tooltips, controls from the settings, and its control changes.
void AddGeneralPageTooltips(HWND page);
void FillGeneralPage(const SaverApp& app, HWND page);
void OnGeneralPageCommand(SaverApp& app, HWND page, int id, UINT notification);

// System information page: the about text, and the copy of the report to the clipboard.
void FillAboutText(HWND page, const char* title);
void CopySystemInformation(HWND page);
