// The modal "Settings" dialog of configure mode.
#pragma once

#include <cstdint>

#include "common/platform_types.h"

// Dialog template of the settings dialog.
constexpr int32_t SETTINGS_DIALOG_TEMPLATE = 2003;

// Posted once to the settings dialog when it is initialised: the pages are added and filled when
// it arrives (WM_USER + 172).
constexpr uint32_t WM_CREATE_PAGES = 0x0400 + 172;

// Size of the dialog's title and of other short texts it formats.
constexpr int32_t DIALOG_TITLE_SIZE = 260;
// Size of the messages it formats.
constexpr int32_t DIALOG_MESSAGE_SIZE = 1024;
