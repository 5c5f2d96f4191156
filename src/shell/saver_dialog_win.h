// Configure mode: the settings dialog with the application object as its host.
#pragma once

#include <windows.h>

#include "config/settings_dialog_host.h"
#include "shell/saver_app.h"

// Runs the modal settings dialog owned by owner on app's settings, with the effect's pages.
// Returns the dialog's result (1 "Accept", 2 "Cancel", 0 after a Yes to the new-version prompt).
INT_PTR ConfigureSaver(SaverApp& app, SettingsPages& pages, HWND owner);
