// Small routines the settings dialog and its pages share: check boxes, tooltips, pictures that
// act as links, and colour swatches painted by hand. Controls are named by their dialog ids.
#pragma once

#include <cstdint>

#include "common/platform_types.h"

// Width limit of a tooltip; longer texts wrap.
constexpr int32_t TOOLTIP_MAX_WIDTH = 300;

// Checks the control when flag is non-zero, else unchecks it.
void SetCheck(NativeWindow window, int32_t controlId, int32_t flag);
// True when the control is checked.
bool IsChecked(NativeWindow window, int32_t controlId);

// One tooltip window for one control, owned by it; the text is copied. False when the tooltip
// cannot be made or the tool not added.
bool CreateTooltip(NativeWindow control, const char* text);

// While the cursor is over the visible control, shows the hand cursor and returns true.
bool TrackLinkHover(NativeWindow control);
// When the cursor is over the window's visible control `controlId`, sends the window the
// control's WM_COMMAND and returns true.
bool ClickLinkUnderCursor(NativeWindow window, int32_t controlId);

// Fills the area of the window's control `controlId` with the colour (0x00BBGGRR) on the device
// context, which paints the window. Returns 0.
int32_t FillSwatch(NativeWindow window, NativeDC dc, int32_t controlId, uint32_t colour);
