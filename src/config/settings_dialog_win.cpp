// The settings dialog. Until it is built the dialog procedure handles nothing.
#include "config/settings_dialog_win.h"

#include "shell/saver_app.h"

INT_PTR CALLBACK SettingsDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

MessageResult SaverApp::OnDialogMessage(NativeWindow, uint32_t, MessageWParam, MessageLParam) {
  return 0;
}
