// The close rules of the full-screen saver.
#include "shell/close_rules.h"

namespace {

// System command numbers, as the platform defines them.
constexpr uintptr_t COMMAND_NEXT_WINDOW = 0xF040;
constexpr uintptr_t COMMAND_PREV_WINDOW = 0xF050;
constexpr uintptr_t COMMAND_CLOSE = 0xF060;
constexpr uintptr_t COMMAND_SCREEN_SAVE = 0xF140;
constexpr uintptr_t COMMAND_MONITOR_POWER = 0xF170;

constexpr intptr_t MONITOR_LOW_POWER = 1;
constexpr intptr_t MONITOR_OFF = 2;

} // namespace

bool CloseRules::RequestClose() {
  closeRequested = true;
  return true;
}

bool CloseRules::OnKeyOrButton() {
  return RulesApply() && RequestClose();
}

bool CloseRules::OnActivation(uint32_t state) {
  return RulesApply() && state == 0 && RequestClose();
}

MouseMoveOutcome CloseRules::OnMouseMove(int32_t x, int32_t y) {
  if (!RulesApply() || (x == lastMouseX && y == lastMouseY))
    return MouseMoveOutcome::Ignored;
  lastMouseX = x;
  lastMouseY = y;
  ++mouseMoveCount;
  if (mouseMoveCount <= MOUSE_MOVES_ALLOWED)
    return MouseMoveOutcome::Counted;
  RequestClose();
  return MouseMoveOutcome::CloseRequested;
}

bool CloseRules::OnCloseMessage(uint32_t now, PasswordCheckHost& host) {
  if (!closeRequested || inPasswordCheck)
    return false;
  if (now - createTick <= passwordGraceSeconds * 1000)
    return true;

  inPasswordCheck = true;
  host.RefreshCursor();
  const int32_t accepted = host.VerifyPassword();
  inPasswordCheck = false;
  host.RefreshCursor();
  // closeRequested stays set: after a refusal the next close rule asks again.
  return accepted != 0;
}

SysCommandAction ClassifySysCommand(bool fullScreen, uintptr_t command, intptr_t lParam) {
  if (!fullScreen)
    return SysCommandAction::Default;
  switch (command) {
  case COMMAND_NEXT_WINDOW:
  case COMMAND_PREV_WINDOW:
  case COMMAND_CLOSE:
  case COMMAND_SCREEN_SAVE:
    return SysCommandAction::Swallow;
  case COMMAND_MONITOR_POWER:
    return lParam == MONITOR_LOW_POWER || lParam == MONITOR_OFF ? SysCommandAction::MonitorPowerDown
                                                                : SysCommandAction::MonitorPowerOn;
  default:
    return SysCommandAction::Default;
  }
}
