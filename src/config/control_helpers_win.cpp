// The shared control routines on Win32 controls, and the slider table's transfer between
// settings and trackbars.
#include <windows.h>

#include <commctrl.h>

#include "config/control_helpers.h"
#include "config/slider_table.h"

namespace {

HWND Control(NativeWindow window, int32_t controlId) {
  return GetDlgItem(static_cast<HWND>(window), controlId);
}

// The cursor is over the visible control (in its client rectangle).
bool CursorOverVisible(HWND control) {
  if (!control || !IsWindowVisible(control))
    return false;
  POINT cursor;
  if (!GetCursorPos(&cursor) || !ScreenToClient(control, &cursor))
    return false;
  RECT client;
  return GetClientRect(control, &client) && PtInRect(&client, cursor);
}

void SetLabel(HWND window, const SliderBinding& binding) {
  if (binding.labelId == 0)
    return;
  char text[SLIDER_LABEL_SIZE];
  FormatLabel(binding, text, sizeof text);
  SetDlgItemTextA(window, binding.labelId, text);
}

} // namespace

void SetCheck(NativeWindow window, int32_t controlId, int32_t flag) {
  SendMessageA(Control(window, controlId), BM_SETCHECK, flag ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool IsChecked(NativeWindow window, int32_t controlId) {
  return SendMessageA(Control(window, controlId), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool CreateTooltip(NativeWindow control, const char* text) {
  HWND owner = static_cast<HWND>(control);
  HWND tooltip = CreateWindowExA(
      WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, nullptr, nullptr);
  if (!tooltip)
    return false;
  SetWindowPos(tooltip, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
  SendMessageA(tooltip, TTM_SETMAXTIPWIDTH, 0, TOOLTIP_MAX_WIDTH);
  TOOLINFOA tool = {};
  // The first version of the structure is understood by every common controls version.
  tool.cbSize = TTTOOLINFOA_V1_SIZE;
  tool.uFlags = TTF_SUBCLASS;
  tool.hwnd = owner;
  tool.uId = 0;
  GetClientRect(owner, &tool.rect);
  tool.lpszText = const_cast<char*>(text);
  return SendMessageA(tooltip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool)) != 0;
}

bool TrackLinkHover(NativeWindow control) {
  if (!CursorOverVisible(static_cast<HWND>(control)))
    return false;
  HCURSOR hand = LoadCursorA(nullptr, IDC_HAND);
  if (GetCursor() != hand)
    SetCursor(hand);
  return true;
}

bool ClickLinkUnderCursor(NativeWindow window, int32_t controlId) {
  if (!CursorOverVisible(Control(window, controlId)))
    return false;
  SendMessageA(static_cast<HWND>(window), WM_COMMAND, MAKEWPARAM(controlId, 0), 0);
  return true;
}

int32_t FillSwatch(NativeWindow window, NativeDC dc, int32_t controlId, uint32_t colour) {
  HWND control = Control(window, controlId);
  POINT origin = {0, 0};
  MapWindowPoints(control, static_cast<HWND>(window), &origin, 1);
  RECT client = {};
  GetClientRect(control, &client);
  RECT area;
  SetRect(&area, origin.x, origin.y, origin.x + client.right, origin.y + client.bottom);
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(static_cast<HDC>(dc), &area, brush);
  DeleteObject(brush);
  return 0;
}

void SliderTable::PushToControls(NativeWindow window) const {
  HWND page = static_cast<HWND>(window);
  for (const SliderBinding& binding : bindings_) {
    HWND trackbar = GetDlgItem(page, binding.trackbarId);
    const TrackbarRange range = RangeOf(binding);
    SendMessageA(trackbar, TBM_SETRANGE, FALSE, MAKELPARAM(range.low, range.high));
    SendMessageA(trackbar, TBM_SETPOS, TRUE, PositionOf(binding));
    SetLabel(page, binding);
  }
}

void SliderTable::PullFromControls(NativeWindow window) const {
  HWND page = static_cast<HWND>(window);
  for (const SliderBinding& binding : bindings_) {
    HWND trackbar = GetDlgItem(page, binding.trackbarId);
    TakePosition(binding, static_cast<int32_t>(SendMessageA(trackbar, TBM_GETPOS, 0, 0)));
    SetLabel(page, binding);
  }
}
