// The application object's part of the settings dialog: each message of the dialog and its pages
// passes the effect's CreatePages hook, the framework's handling and the effect's PageProc, with
// the paint device context open for all three.
#include <windows.h>

#include "config/settings_dialog_win.h"
#include "shell/saver_app.h"

MessageResult SaverApp::OnDialogMessage(NativeWindow window, uint32_t message, MessageWParam wParam,
                                        MessageLParam lParam) {
  HWND hwnd = static_cast<HWND>(window);
  BeginSettingsDialogMessage(*this, message, lParam);
  PAINTSTRUCT paint;
  if (message == WM_PAINT)
    dialogPaintDC = BeginPaint(hwnd, &paint);
  CreatePages(window, message, wParam, lParam);
  HandleSettingsDialogMessage(hwnd, message, wParam, lParam);
  const MessageResult result = PageProc(window, message, wParam, lParam);
  if (message == WM_PAINT) {
    EndPaint(hwnd, &paint);
    dialogPaintDC = nullptr;
  }
  EndSettingsDialogMessage(hwnd, message);
  return result;
}
