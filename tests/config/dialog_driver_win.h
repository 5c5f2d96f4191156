// Drives the real settings dialog in this process: the dialog runs modally on the test's thread
// while a script on a second thread inspects and presses its controls as a user would.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

class DialogDriver {
public:
  // The dialog's window once it exists.
  HWND Dialog() const { return dialog_; }
  // A page by its tab caption.
  HWND Page(const char* caption) const;
  HWND Control(const char* pageCaption, int id) const;
  std::string Text(HWND window) const;
  int TrackbarPosition(const char* pageCaption, int id) const;
  // Selects a tab as a click on it would.
  void SelectTab(int index) const;
  // Presses a key on a control (or the dialog), through the dialog's own message loop.
  void PressKey(HWND target, UINT key) const;
  // Clicks a push button or check box.
  void Click(HWND button) const;
  // Waits for a message box with this caption, owned by the dialog's thread; null after timeout.
  HWND WaitForMessageBox(const std::string& caption, DWORD timeoutMs) const;
  // Waits for a dialog window owned by `owner` (a colour or file chooser); null after timeout.
  HWND WaitForOwnedDialog(HWND owner, DWORD timeoutMs) const;
  // Waits up to ten seconds until the window is gone; false when it is still there.
  bool WaitUntilClosed(HWND window) const;
  // Writes a picture of the dialog to a BMP file.
  bool Capture(const std::string& path) const;
  // Waits until the dialog's thread has handled the messages posted to it so far and has painted.
  void Settle() const;

  // Set-up progress, filled by RunSettingsDialog.
  HWND dialog_ = nullptr;
  DWORD thread_ = 0;
  int promptsSeen = 0;
};

// The settings dialog open on the thread (the window of template 2003), else null.
HWND FindSettingsDialog(DWORD thread);

// What the set-up does when the new-version prompt appears.
enum class PromptAnswer { No, Yes };

// Opens the settings dialog with the liquid pages (the process's theApp must be a LiquidSaver),
// waits until its set-up is done (answering and counting new-version prompts), runs the script and
// returns the dialog's result. The script must end the dialog. A set-up that does not finish, and a
// dialog still open ten seconds after the script, are test failures; the driver then cancels the
// dialog itself.
INT_PTR RunSettingsDialog(const std::function<void(DialogDriver&)>& script,
                          PromptAnswer answer = PromptAnswer::No, int* promptsSeen = nullptr);
