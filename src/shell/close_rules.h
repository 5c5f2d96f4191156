// The full-screen saver's close rules as a small state machine: which keys, buttons, mouse moves
// and activation changes ask for a close, and whether a close needs the password. The window
// procedure feeds it from messages; nothing here touches a window.
#pragma once

#include <cstdint>

// During the first seconds after the window was created a close needs no password.
constexpr uint32_t passwordGraceSeconds = 3;
// The mouse move to a new position that closes the saver is the one after this many.
constexpr int32_t MOUSE_MOVES_ALLOWED = 5;

// What the window asks of the outside while it decides a close.
class PasswordCheckHost {
public:
  virtual ~PasswordCheckHost() = default;
  // Lets the window apply the cursor rule again (it sends itself WM_SETCURSOR).
  virtual void RefreshCursor() = 0;
  // The system's verification; nonzero allows the close.
  virtual int32_t VerifyPassword() = 0;
};

enum class MouseMoveOutcome {
  Ignored,       // not full screen, during the password check, or the same position
  Counted,       // a new position, not yet enough of them
  CloseRequested // the move that closes: rendering resumes and a close is requested
};

class CloseRules {
public:
  // fullScreen: the rules apply only to the full-screen saver; the preview never closes itself.
  explicit CloseRules(bool fullScreen) : fullScreen_(fullScreen) {}

  // The window was created at this tick (milliseconds, wrapping at 2^32).
  void OnCreate(uint32_t tick) { createTick = tick; }

  // A key or mouse button went down. True: post WM_CLOSE to the window.
  bool OnKeyOrButton();

  // WM_ACTIVATE, WM_ACTIVATEAPP or WM_NCACTIVATE; state is the low word of wParam, 0 when the
  // window lost activation. True: post WM_CLOSE to the window.
  bool OnActivation(uint32_t state);

  // A mouse move to (x, y). On CloseRequested: clear `suspended` and post WM_CLOSE.
  MouseMoveOutcome OnMouseMove(int32_t x, int32_t y);

  // WM_CLOSE reached the window at tick `now`. Runs the password check through the host when the
  // grace time is over. True: destroy the window. A close no rule asked for is always refused.
  bool OnCloseMessage(uint32_t now, PasswordCheckHost& host);

  // WM_SETCURSOR: true when the cursor is to be hidden.
  bool HidesCursor() const { return fullScreen_ && !inPasswordCheck; }

  uint32_t createTick = 0;
  bool closeRequested = false;
  bool inPasswordCheck = false;
  int32_t lastMouseX = -1;
  int32_t lastMouseY = -1;
  int32_t mouseMoveCount = 0;

private:
  bool RulesApply() const { return fullScreen_ && !inPasswordCheck; }
  bool RequestClose();

  bool fullScreen_;
};

// What WM_SYSCOMMAND does in the window.
enum class SysCommandAction {
  Default,          // DefWindowProc
  Swallow,          // result 0, nothing happens
  MonitorPowerDown, // set `suspended`, then DefWindowProc
  MonitorPowerOn    // clear `suspended`, then DefWindowProc
};

// The system commands of the full-screen saver, by their whole wParam (the low four bits are not
// masked off) and, for the monitor power command, lParam: 1 low power, 2 off, -1 on.
SysCommandAction ClassifySysCommand(bool fullScreen, uintptr_t command, intptr_t lParam);
