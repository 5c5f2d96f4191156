// Until the update check is built, the updater never arms a check.
#include "update/updater.h"

Updater::Updater() = default;
Updater::~Updater() = default;
void Updater::ArmUpdateCheck(NativeWindow) {}
MessageResult Updater::HandleMessage(NativeWindow, uint32_t, MessageWParam, MessageLParam) {
  return 0;
}
