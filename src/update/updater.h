// The background update checker: once per user, during a full-screen run, fetch the
// update-information document and store the newest version text in the settings.
#pragma once

#include <cstdint>

#include "common/platform_types.h"

class Updater {
 public:
  // Remembers whether the system's automatic dial-up is on.
  Updater();
  // Cancels downloads, kills the timer and restores the dial-up setting.
  ~Updater();
  Updater(const Updater&) = delete;
  Updater& operator=(const Updater&) = delete;

  // Arms the one-shot timer of the first check unless a document was accepted before.
  void ArmUpdateCheck(NativeWindow window);

  // Handles the timer and download messages of the saver window; always returns 0.
  MessageResult HandleMessage(NativeWindow window, uint32_t message, MessageWParam wParam,
                              MessageLParam lParam);
};
