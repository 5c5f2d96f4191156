// The update check outside Windows: this platform has no network update check yet, so the
// updater never arms a timer and has no dial-up setting to guard.
#include "update/updater.h"

bool SetAutodial(bool, bool*, bool) {
  return false;
}

Updater::Updater(const UpdaterConfig& config) : config_(config) {}

Updater::~Updater() = default;

void Updater::ArmUpdateCheck(NativeWindow) {}

MessageResult Updater::HandleMessage(NativeWindow, uint32_t, MessageWParam, MessageLParam) {
  return 0;
}
