// The in-process driver of the settings dialog.
#include "config/dialog_driver_win.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

#include "common/encoded_text.h"
#include "config/settings_dialog.h"
#include "config/settings_dialog_win.h"
#include "liquid/liquid_page_win.h"
#include "liquid/liquid_saver.h"
#include "literals.h"
#include "resource.h"
#include "shell/saver_app.h"
#include "shell/saver_dialog_win.h"

namespace {

constexpr DWORD POLL_MS = 20;
constexpr DWORD SET_UP_TIMEOUT_MS = 20000;
constexpr DWORD SCRIPT_END_TIMEOUT_MS = 10000;
constexpr DWORD SETTLE_TIMEOUT_MS = 10000;

// The last mark the dialog's thread has taken from its queue (see Settle).
std::atomic<WPARAM> marksTaken{0};
WPARAM marksPosted = 0;

UINT MarkMessage() {
  static const UINT message = RegisterWindowMessageA("MeniscusDialogDriverMark");
  return message;
}

LRESULT CALLBACK WatchMarks(int code, WPARAM removal, LPARAM param) {
  const MSG* message = reinterpret_cast<const MSG*>(param);
  if (code == HC_ACTION && removal == PM_REMOVE && message->message == MarkMessage())
    marksTaken.store(message->wParam);
  return CallNextHookEx(nullptr, code, removal, param);
}

std::string WindowText(HWND window) {
  char text[DIALOG_MESSAGE_SIZE] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

struct BoxSearch {
  std::string caption;
  HWND found = nullptr;
  HWND owner = nullptr;
};

bool IsDialogClass(HWND window) {
  char className[64] = {};
  GetClassNameA(window, className, sizeof className);
  return std::string(className) == "#32770";
}

BOOL CALLBACK MatchOwned(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<BoxSearch*>(param);
  if (IsDialogClass(window) && IsWindowVisible(window) &&
      GetWindow(window, GW_OWNER) == search->owner) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK MatchBox(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<BoxSearch*>(param);
  if (IsDialogClass(window) && IsWindowVisible(window) && WindowText(window) == search->caption) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

HWND FindBox(DWORD thread, const std::string& caption) {
  BoxSearch search{caption};
  EnumThreadWindows(thread, MatchBox, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The settings dialog: a dialog with the page tabs whose procedure holds the open dialog's state.
BOOL CALLBACK MatchSettingsDialog(HWND window, LPARAM found) {
  if (!IsDialogClass(window) || !GetDlgItem(window, IDC_PAGE_TABS) || !SettingsDialogOf(window))
    return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

// Waits for the dialog's set-up to finish, answering new-version prompts on the way. False when
// the dialog went away or the set-up took too long.
bool AwaitSetUp(DialogDriver& driver, PromptAnswer answer) {
  EncodedText promptCaption(literal::PromptCaption);
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(SET_UP_TIMEOUT_MS);
  while (std::chrono::steady_clock::now() < deadline) {
    if (HWND box = FindBox(driver.thread_, promptCaption.Text())) {
      ++driver.promptsSeen;
      PostMessageA(box, WM_COMMAND, answer == PromptAnswer::Yes ? IDYES : IDNO, 0);
      while (IsWindow(box))
        Sleep(POLL_MS);
    }
    if (!IsWindow(driver.dialog_))
      return false;
    // The set-up runs inside one message, and the modal loop shows the dialog once its queue
    // is empty, so the title and the visible dialog together mean the set-up is over.
    if (WindowText(driver.dialog_) != "Settings" && IsWindowVisible(driver.dialog_)) {
      SendMessageA(driver.dialog_, WM_NULL, 0, 0);
      return IsWindow(driver.dialog_);
    }
    Sleep(POLL_MS);
  }
  return false;
}

void WriteBmp(const std::string& path, int width, int height, const std::vector<uint8_t>& bgr) {
  BITMAPFILEHEADER file = {};
  BITMAPINFOHEADER info = {};
  info.biSize = sizeof info;
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = static_cast<DWORD>(file.bfOffBits + bgr.size());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(&file), sizeof file);
  out.write(reinterpret_cast<const char*>(&info), sizeof info);
  out.write(reinterpret_cast<const char*>(bgr.data()), static_cast<std::streamsize>(bgr.size()));
}

} // namespace

HWND DialogDriver::Page(const char* caption) const {
  return static_cast<HWND>(SettingsDialogOf(dialog_)->pageSet.FindPage(caption));
}

HWND DialogDriver::Control(const char* pageCaption, int id) const {
  return GetDlgItem(Page(pageCaption), id);
}

std::string DialogDriver::Text(HWND window) const {
  return WindowText(window);
}

int DialogDriver::TrackbarPosition(const char* pageCaption, int id) const {
  return static_cast<int>(SendMessageA(Control(pageCaption, id), TBM_GETPOS, 0, 0));
}

void DialogDriver::SelectTab(int index) const {
  HWND tab = static_cast<HWND>(SettingsDialogOf(dialog_)->pageSet.tab);
  SendMessageA(tab, TCM_SETCURSEL, index, 0);
  NMHDR header = {};
  header.hwndFrom = tab;
  header.idFrom = GetDlgCtrlID(tab);
  header.code = TCN_SELCHANGE;
  SendMessageA(dialog_, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
  Settle();
}

void DialogDriver::PressKey(HWND target, UINT key) const {
  PostMessageA(target, WM_KEYDOWN, key, 1);
  PostMessageA(target, WM_KEYUP, key, 0xC0000001);
  Settle();
}

void DialogDriver::Click(HWND button) const {
  SendMessageA(button, BM_CLICK, 0, 0);
  Settle();
}

HWND DialogDriver::WaitForMessageBox(const std::string& caption, DWORD timeoutMs) const {
  for (DWORD waited = 0; waited < timeoutMs; waited += POLL_MS) {
    if (HWND box = FindBox(thread_, caption))
      return box;
    Sleep(POLL_MS);
  }
  return nullptr;
}

HWND DialogDriver::WaitForOwnedDialog(HWND owner, DWORD timeoutMs) const {
  for (DWORD waited = 0; waited < timeoutMs; waited += POLL_MS) {
    BoxSearch search;
    search.owner = owner;
    EnumThreadWindows(thread_, MatchOwned, reinterpret_cast<LPARAM>(&search));
    if (search.found)
      return search.found;
    Sleep(POLL_MS);
  }
  return nullptr;
}

bool DialogDriver::WaitUntilClosed(HWND window) const {
  for (DWORD waited = 0; IsWindow(window) && waited < SCRIPT_END_TIMEOUT_MS; waited += POLL_MS)
    Sleep(POLL_MS);
  const bool closed = !IsWindow(window);
  if (window != dialog_)
    Settle();
  return closed;
}

bool DialogDriver::Capture(const std::string& path) const {
  RECT frame;
  if (!GetWindowRect(dialog_, &frame))
    return false;
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  const bool copied = BitBlt(memory, 0, 0, width, height, screen, frame.left, frame.top, SRCCOPY);
  GdiFlush();
  const size_t rowBytes = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  std::vector<uint8_t> pixels(static_cast<const uint8_t*>(bits),
                              static_cast<const uint8_t*>(bits) + rowBytes * height);
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  if (copied)
    WriteBmp(path, width, height, pixels);
  return copied;
}

void DialogDriver::Settle() const {
  // A thread takes its posted messages in order, so once a mark posted after the input has been
  // taken from the queue, the input before it has been handled.
  const WPARAM mark = ++marksPosted;
  if (PostMessageA(dialog_, MarkMessage(), mark, 0)) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(SETTLE_TIMEOUT_MS);
    while (marksTaken.load() < mark && IsWindow(dialog_) &&
           std::chrono::steady_clock::now() < deadline)
      Sleep(1);
  }
  SendMessageA(dialog_, WM_NULL, 0, 0);
  RedrawWindow(dialog_, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  SendMessageA(dialog_, WM_NULL, 0, 0);
}

HWND FindSettingsDialog(DWORD thread) {
  HWND found = nullptr;
  EnumThreadWindows(thread, MatchSettingsDialog, reinterpret_cast<LPARAM>(&found));
  return found;
}

INT_PTR RunSettingsDialog(const std::function<void(DialogDriver&)>& script, PromptAnswer answer,
                          int* promptsSeen) {
  DialogDriver driver;
  driver.thread_ = GetCurrentThreadId();
  HHOOK watch = SetWindowsHookExA(WH_GETMESSAGE, WatchMarks, nullptr, driver.thread_);
  std::thread worker([&] {
    for (DWORD waited = 0; !FindSettingsDialog(driver.thread_) && waited < SET_UP_TIMEOUT_MS;
         waited += POLL_MS)
      Sleep(POLL_MS);
    driver.dialog_ = FindSettingsDialog(driver.thread_);
    if (!AwaitSetUp(driver, answer)) {
      ADD_FAILURE() << "the dialog's set-up did not finish (title \"" << WindowText(driver.dialog_)
                    << "\", " << (IsWindowVisible(driver.dialog_) ? "shown" : "not shown") << ")";
    } else {
      script(driver);
      // A script that stopped at a failed assertion has said what went wrong already.
      const bool stopped = testing::Test::HasFatalFailure();
      for (DWORD waited = 0; !stopped && IsWindow(driver.dialog_) && waited < SCRIPT_END_TIMEOUT_MS;
           waited += POLL_MS)
        Sleep(POLL_MS);
      if (!stopped && IsWindow(driver.dialog_))
        ADD_FAILURE() << "the script did not end the dialog";
    }
    // Ended past the program's own handling, which may be what failed.
    if (IsWindow(driver.dialog_))
      EndDialog(driver.dialog_, IDCANCEL);
  });
  LiquidPages pages(*static_cast<LiquidSaver*>(theApp));
  const INT_PTR result = ConfigureSaver(*theApp, pages, nullptr);
  worker.join();
  if (watch)
    UnhookWindowsHookEx(watch);
  if (promptsSeen)
    *promptsSeen = driver.promptsSeen;
  return result;
}
