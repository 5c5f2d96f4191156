// The tab set on Win32: tab items, page dialogs under the tab control, the shown page.
#include <windows.h>

#include <commctrl.h>
#include <uxtheme.h>

#include "config/page_set.h"

namespace {

// Where a page sits in the tab control's client area, in pixels at 96 DPI; scaled with the
// screen's DPI so that the page stays clear of the taller tab row at larger text sizes.
constexpr int PAGE_LEFT = 10;
constexpr int PAGE_TOP = 30;
constexpr int BASE_DPI = 96;

int ScreenDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : BASE_DPI;
  if (screen)
    ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : BASE_DPI;
}

} // namespace

void PageSet::InsertTab(NativeWindow tabControl, int32_t index, const char* caption) {
  TCITEMA item = {};
  item.mask = TCIF_TEXT;
  item.pszText = const_cast<char*>(caption);
  SendMessageA(static_cast<HWND>(tabControl), TCM_INSERTITEMA, index,
               reinterpret_cast<LPARAM>(&item));
}

void PageSet::AddPage(int32_t templateId, const char* caption) {
  if (count >= PAGE_SET_CAPACITY)
    return;
  HWND page = CreateDialogParamA(static_cast<HINSTANCE>(instance), MAKEINTRESOURCEA(templateId),
                                 static_cast<HWND>(tab), reinterpret_cast<DLGPROC>(dialogProc), 0);
  if (!page)
    return;
  // The page takes the tab's body texture, so it does not show as a grey patch on a themed tab.
  EnableThemeDialogTexture(page, ETDT_ENABLETAB);
  const int dpi = ScreenDpi();
  SetWindowPos(page, HWND_TOP, MulDiv(PAGE_LEFT, dpi, BASE_DPI), MulDiv(PAGE_TOP, dpi, BASE_DPI), 0,
               0, SWP_NOSIZE);
  InsertTab(tab, count, caption);
  ShowWindow(page, count == 0 ? SW_SHOW : SW_HIDE);
  Append(page, caption);
}

bool PageSet::SelectPage(int32_t index) {
  SendMessageA(static_cast<HWND>(tab), TCM_SETCURSEL, index, 0);
  if (HWND shown = static_cast<HWND>(PageAt(current)))
    ShowWindow(shown, SW_HIDE);
  current = index;
  if (HWND chosen = static_cast<HWND>(PageAt(current)))
    ShowWindow(chosen, SW_SHOW);
  return true;
}
