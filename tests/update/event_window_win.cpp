// The tests' hidden message window.
#include "update/event_window_win.h"

#include <algorithm>

namespace {

constexpr char CLASS_NAME[] = "MeniscusUpdateTestWindow";

} // namespace

EventWindow::EventWindow() {
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = Procedure;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = CLASS_NAME;
  RegisterClassA(&windowClass); // fails harmlessly when registered by an earlier window
  window_ = CreateWindowExA(0, CLASS_NAME, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            GetModuleHandleA(nullptr), this);
}

EventWindow::~EventWindow() {
  if (window_)
    DestroyWindow(window_);
}

bool EventWindow::PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  while (!done()) {
    const DWORD elapsed = GetTickCount() - start;
    if (elapsed >= timeoutMs)
      return done();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, std::min<DWORD>(timeoutMs - elapsed, 10),
                              QS_ALLINPUT);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
      DispatchMessageA(&message);
  }
  return true;
}

void EventWindow::PumpFor(DWORD timeoutMs) {
  PumpUntil([] { return false; }, timeoutMs);
}

int EventWindow::Count(DownloadEvent code) const {
  return static_cast<int>(std::count_if(events.begin(), events.end(),
                                        [code](const Event& e) { return e.code == code; }));
}

int EventWindow::Timers(uintptr_t id) const {
  return static_cast<int>(
      std::count_if(timers.begin(), timers.end(), [id](const Timer& t) { return t.id == id; }));
}

bool EventWindow::HasFinalEvent() const {
  return std::any_of(events.begin(), events.end(),
                     [](const Event& e) { return e.code != DL_STARTED && e.code != DL_PROGRESS; });
}

LRESULT CALLBACK EventWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<EventWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (self) {
    if (message == WM_DOWNLOAD_NOTIFY)
      self->events.push_back({static_cast<DownloadEvent>(wParam),
                              reinterpret_cast<DownloadSlot*>(lParam), GetTickCount()});
    if (message == WM_TIMER)
      self->timers.push_back({wParam, GetTickCount()});
    if (self->updater)
      self->updater->HandleMessage(window, message, wParam, lParam);
  }
  return DefWindowProcA(window, message, wParam, lParam);
}
