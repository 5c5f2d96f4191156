// What the settings dialog asks of the program that shows it. Its host gives it the framework's
// settings to show and edit and loads and saves the whole set; the effect's pages plug into it
// through two hooks around the dialog's own handling of every message.
#pragma once

#include <cstdint>

#include "common/framework_settings.h"
#include "common/platform_types.h"
#include "config/page_set.h"

// The state of the open dialog that its pages work with.
struct SettingsDialog {
  // The tab set; the effect adds its pages to it on WM_CREATE_PAGES.
  PageSet pageSet;
  // The paint device context while a WM_PAINT of the dialog or a page is handled, else null.
  NativeDC paintDC = nullptr;
};

class SettingsDialogHost {
public:
  // The framework's settings: the general page and the new-version prompt edit them in place.
  virtual FrameworkSettings& Settings() = 0;
  // The whole set of settings, the framework's and the effect's: loaded when the dialog is set
  // up, saved by "Accept". False when the settings key cannot be opened or created.
  virtual bool LoadSettings(NativeWindow dialog) = 0;
  virtual bool SaveSettings(NativeWindow dialog) = 0;

protected:
  ~SettingsDialogHost() = default;
};

// The effect's pages. Both hooks see every message of the dialog and of each page, with the
// window that received it: CreatePages before the dialog's own handling (on WM_CREATE_PAGES the
// effect adds its pages ahead of the framework's; the result is not looked at), PageProc after it
// (its result is the dialog procedure's: nonzero for a message it handled). These defaults add no
// pages and handle nothing.
class SettingsPages {
public:
  virtual ~SettingsPages() = default;
  virtual int32_t CreatePages(SettingsDialog&, NativeWindow, uint32_t, MessageWParam,
                              MessageLParam) {
    return 0;
  }
  virtual MessageResult PageProc(SettingsDialog&, NativeWindow, uint32_t, MessageWParam,
                                 MessageLParam) {
    return 0;
  }
};
