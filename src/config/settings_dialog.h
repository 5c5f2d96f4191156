// The modal "Settings" dialog of configure mode.
#pragma once

#include <cstdint>

#include "common/platform_types.h"

// Dialog template of the settings dialog.
constexpr int32_t SETTINGS_DIALOG_TEMPLATE = 2003;
