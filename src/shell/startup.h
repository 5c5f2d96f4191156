// Start-up: read the command line, create the application object, run the mode's handler,
// destroy the object.
#pragma once

#include <cstdint>

#include "common/platform_types.h"
#include "shell/saver_app.h"

// Makes the application object; null when it cannot be allocated.
using AppFactory = SaverApp* (*)();
// Makes the effect's pages of the settings dialog for the application object; null when they
// cannot be allocated. Windows only.
class SettingsPages;
using PagesFactory = SettingsPages* (*)(SaverApp& app);

// The entry point's work. Returns 0 after every handled mode and HR_OUTOFMEMORY (after the
// "Out of memory" box) when the factory gives no object. The settings dialog shows the pages
// createPages makes, when it is given.
int32_t RunProgram(NativeInstance instance, const char* commandLine, int32_t showCommand,
                   AppFactory createApp, PagesFactory createPages = nullptr);

// The owner of the settings dialog of a bare "/c": the foreground window when it is a visible
// top-level window of a program other than the shell; null otherwise.
NativeWindow ForegroundDialogOwner();
