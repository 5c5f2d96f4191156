// The settings dialog on Win32: the modal dialog itself, its one dialog procedure shared with
// every page, and the framework's two pages.
#pragma once

#include <windows.h>

#include "common/framework_settings.h"
#include "config/settings_dialog_host.h"

// Runs the modal settings dialog (template SETTINGS_DIALOG_TEMPLATE of instance) owned by owner,
// with the host's settings and the effect's pages. Returns EndDialog's result: 1 after "Accept", 2
// after "Cancel", 0 after a Yes to the new-version prompt, -1 when the dialog cannot be made.
INT_PTR ShowSettingsDialog(SettingsDialogHost& host, SettingsPages& pages, HINSTANCE instance,
                           HWND owner);

// The procedure of the dialog and of every page (PageSet::AddPage creates the pages with it).
INT_PTR CALLBACK SettingsDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The state of the open dialog that window (the dialog or one of its pages) belongs to, else null.
SettingsDialog* SettingsDialogOf(HWND window);

// General page: tooltips, controls from the settings, and its control changes.
void AddGeneralPageTooltips(HWND page);
void FillGeneralPage(const FrameworkSettings& settings, HWND page);
void OnGeneralPageCommand(FrameworkSettings& settings, HWND page, int id, UINT notification);

// System information page: the about text, and the copy of the report to the clipboard.
void FillAboutText(HWND page, const char* title);
void CopySystemInformation(HWND page);
