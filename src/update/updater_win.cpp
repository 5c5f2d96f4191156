// The update check on Windows: a one-shot window timer starts a WinINet download of the update
// document; its events decide between storing the version, retrying and giving up.
#include <windows.h>
#include <wininet.h>

#include <cstdio>

#include "common/encoded_text.h"
#include "common/program_version.h"
#include "common/random.h"
#include "common/scoped_reg_key_win.h"
#include "literals.h"
#include "update/update_document.h"
#include "update/updater.h"

namespace {

constexpr char INTERNET_SETTINGS_KEY[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
constexpr char AUTODIAL_VALUE[] = "EnableAutodial";
constexpr uint32_t TIMER_ID_MASK = 0xFFFF;

uint32_t Delay(uint32_t base, uint32_t spread) {
  return spread ? base + static_cast<uint32_t>(SaverRandom()) % spread : base;
}

} // namespace

bool SetAutodial(bool enable, bool* previous, bool queryOnly) {
  ScopedRegKey key;
  if (!key.Open(HKEY_CURRENT_USER, INTERNET_SETTINGS_KEY, KEY_QUERY_VALUE | KEY_SET_VALUE))
    return false;
  DWORD value = 0;
  DWORD type = 0;
  DWORD size = sizeof value;
  if (RegQueryValueExA(key.Get(), AUTODIAL_VALUE, nullptr, &type, reinterpret_cast<BYTE*>(&value),
                       &size) != ERROR_SUCCESS)
    return false;
  if (previous)
    *previous = value == 1;
  const DWORD wanted = enable ? 1 : 0;
  if (queryOnly || value == wanted)
    return true;
  return RegSetValueExA(key.Get(), AUTODIAL_VALUE, 0, type, reinterpret_cast<const BYTE*>(&wanted),
                        size) == ERROR_SUCCESS;
}

Updater::Updater() : Updater(DefaultUpdaterConfig()) {}

Updater::Updater(const UpdaterConfig& config, DownloadSystem& system)
    : config_(config), downloads_(system) {
  SetAutodial(false, &autodialSaved, true);
}

Updater::~Updater() {
  Teardown();
}

void Updater::ArmUpdateCheck(NativeWindow window) {
  if (UpdateAlreadyChecked())
    return;
  DWORD flags = 0;
  if (InternetGetConnectedState(&flags, 0) != TRUE)
    return;
  timerWindow = window;
  SetTimer(static_cast<HWND>(window), UPDATE_TIMER_ID,
           Delay(config_.firstDelayMs, config_.delaySpreadMs), nullptr);
}

MessageResult Updater::HandleMessage(NativeWindow window, uint32_t message, MessageWParam wParam,
                                     MessageLParam lParam) {
  if (message == WM_TIMER)
    OnTimer(window, static_cast<uint32_t>(wParam & TIMER_ID_MASK));
  else if (message == WM_DOWNLOAD_NOTIFY)
    OnDownloadEvent(window, static_cast<uint32_t>(wParam), reinterpret_cast<DownloadSlot*>(lParam));
  return 0;
}

void Updater::OnTimer(NativeWindow window, uint32_t timerId) {
  // Every timer of the saver window is one-shot.
  KillTimer(static_cast<HWND>(window), timerId);
  if (timerId != UPDATE_TIMER_ID)
    return;
  SetAutodial(false, nullptr, false);
  EncodedText pattern(literal::UpdateAgentPattern);
  char agent[UPDATE_AGENT_SIZE];
  std::snprintf(agent, sizeof agent, pattern.Text(), 1, static_cast<double>(ProgramVersion));
  downloads_.CloseAll();
  HINTERNET internet = InternetOpenA(agent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  downloads_.SetInternet(internet);
  if (internet)
    downloads_.StartDownload(window, WM_DOWNLOAD_NOTIFY, config_.infoUrl.c_str());
}

void Updater::OnDownloadEvent(NativeWindow window, uint32_t code, DownloadSlot* slot) {
  // An event may still be queued for a slot that was released since; it is not looked at.
  if (!downloads_.Holds(slot))
    return;
  switch (code) {
  case DL_OPEN_FAILED:
    if (retriesLeft-- > 1) {
      timerWindow = window;
      SetTimer(static_cast<HWND>(window), UPDATE_TIMER_ID,
               Delay(config_.retryDelayMs, config_.delaySpreadMs), nullptr);
    }
    GiveUp(slot);
    break;
  case DL_OUT_OF_MEMORY:
  case DL_READ_FAILED:
    GiveUp(slot);
    break;
  case DL_COMPLETE: {
    char version[VERSION_FIELD_SIZE];
    if (slot->state == SLOT_COMPLETE &&
        AcceptUpdateDocument(slot->address, slot->data, config_.infoUrl.c_str(), version))
      StoreUpdateResult(version);
    downloads_.CloseSlot(slot->index);
    break;
  }
  default:
    break;
  }
}

void Updater::GiveUp(const DownloadSlot* slot) {
  downloads_.CloseSlot(slot->index);
  downloads_.CloseAll();
  SetAutodial(autodialSaved, nullptr, false);
}

void Updater::Teardown() {
  downloads_.CloseAll();
  if (timerWindow)
    KillTimer(static_cast<HWND>(timerWindow), UPDATE_TIMER_ID);
  SetAutodial(autodialSaved, nullptr, false);
}
