// The background update checker: once per user, during a full-screen run, fetch the
// update-information document and store the newest version text in the settings.
#pragma once

#include <cstdint>
#include <string>

#include "common/platform_types.h"
#include "update/download.h"

constexpr uint32_t UPDATE_TIMER_ID = 2978;
constexpr uint32_t WM_DOWNLOAD_NOTIFY = 0x0400 + 284; // WM_USER + 284
constexpr int32_t UPDATE_ATTEMPTS = 3;
constexpr uint32_t UPDATE_AGENT_SIZE = 256;

// When and where the check looks. Each delay gets a random part (r mod delaySpreadMs) added.
struct UpdaterConfig {
  uint32_t firstDelayMs = 300000;
  uint32_t retryDelayMs = 600000;
  uint32_t delaySpreadMs = 60000;
  std::string infoUrl; // the update document's address
};

// The program's configuration: the delays above and the built-in document address.
UpdaterConfig DefaultUpdaterConfig();

// Reads the system's "EnableAutodial" value and, unless queryOnly, sets it to enable, keeping its
// type and size; it is never created. previous, when given, receives whether it was 1. False when
// the value cannot be read or written.
bool SetAutodial(bool enable, bool* previous, bool queryOnly);

// The checker runs on Windows only (updater_win.cpp): the other programs have no update check.
class Updater {
public:
  // Remembers whether the system's automatic dial-up is on.
  Updater();
  // Downloads through `system`: the platform's own, or a test's.
  explicit Updater(const UpdaterConfig& config, DownloadSystem& system = SystemDownloads());
  // Cancels downloads, kills the timer and restores the dial-up setting.
  ~Updater();
  Updater(const Updater&) = delete;
  Updater& operator=(const Updater&) = delete;

  // Arms the one-shot timer of the first check unless a document was accepted before or the
  // system is offline.
  void ArmUpdateCheck(NativeWindow window);

  // Handles the timer and download messages of the saver window; always returns 0.
  MessageResult HandleMessage(NativeWindow window, uint32_t message, MessageWParam wParam,
                              MessageLParam lParam);

  const DownloadTable& Downloads() const { return downloads_; }

  NativeWindow timerWindow = nullptr; // where UPDATE_TIMER_ID was set
  int32_t retriesLeft = UPDATE_ATTEMPTS;
  bool autodialSaved = false; // whether "EnableAutodial" was 1 at start

private:
  void OnTimer(NativeWindow window, uint32_t timerId);
  void OnDownloadEvent(NativeWindow window, uint32_t code, DownloadSlot* slot);
  void GiveUp(const DownloadSlot* slot);
  void Teardown();

  UpdaterConfig config_;
  DownloadTable downloads_;
};
