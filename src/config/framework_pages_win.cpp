// The framework's own pages of the settings dialog: the general page (frame rate, power saving,
// update downloads, display mode, several monitors) and the system information page (about text,
// report copy).
#include <windows.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "common/encoded_text.h"
#include "common/framework_settings.h"
#include "common/program_version.h"
#include "config/control_helpers.h"
#include "config/dialog_text.h"
#include "config/settings_dialog.h"
#include "config/settings_dialog_win.h"
#include "literals.h"
#include "resource.h"
#include "sysinfo/system_report.h"

namespace {

// Modes with this many bits per pixel or fewer are never offered.
constexpr DWORD PALETTE_MODE_BITS = 8;
// CB_FINDSTRING searches from the entry after this one, so the first entry is tried last.
constexpr WPARAM SEARCH_AFTER_FIRST_ENTRY = 0;
// The "Multiple monitors:" entries, in the order of the multiMonitorMode values.
constexpr const char* MULTI_MONITOR_ENTRIES[] = {"The surface on each monitor",
                                                 "One surface across all monitors",
                                                 "Primary monitor only, others black"};
constexpr int32_t MULTI_MONITOR_ENTRY_COUNT =
    static_cast<int32_t>(sizeof MULTI_MONITOR_ENTRIES / sizeof MULTI_MONITOR_ENTRIES[0]);

void AddTooltip(HWND page, int id, const char* encodedText) {
  EncodedText text(encodedText);
  CreateTooltip(GetDlgItem(page, id), text.Text());
}

void FillResolutionList(HWND list, const char* resolutionText) {
  SendMessageA(list, CB_RESETCONTENT, 0, 0);
  EncodedText defaultEntry(literal::DefaultResolutionText);
  SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(defaultEntry.Text()));
  EncodedText format(literal::DisplayModeFormat);
  DEVMODEA mode = {};
  mode.dmSize = sizeof mode;
  for (DWORD number = 0; EnumDisplaySettingsA(nullptr, number, &mode); ++number) {
    if (mode.dmBitsPerPel <= PALETTE_MODE_BITS)
      continue;
    char entry[RESOLUTION_TEXT_SIZE];
    std::snprintf(entry, sizeof entry, format.Text(), static_cast<int>(mode.dmPelsWidth),
                  static_cast<int>(mode.dmPelsHeight), static_cast<int>(mode.dmBitsPerPel),
                  static_cast<int>(mode.dmDisplayFrequency));
    SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
  }
  const LRESULT found = SendMessageA(list, CB_FINDSTRING, SEARCH_AFTER_FIRST_ENTRY,
                                     reinterpret_cast<LPARAM>(resolutionText));
  SendMessageA(list, CB_SETCURSEL, found, 0);
}

void TakeChosenResolution(FrameworkSettings& settings, HWND list) {
  const LRESULT index = SendMessageA(list, CB_GETCURSEL, 0, 0);
  if (index == CB_ERR)
    return;
  // CB_GETLBTEXT copies without a size, so the entry's length is checked first.
  const LRESULT length = SendMessageA(list, CB_GETLBTEXTLEN, index, 0);
  if (length == CB_ERR || length >= RESOLUTION_TEXT_SIZE)
    return;
  SendMessageA(list, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(settings.resolutionText));
}

// A stored value that names no entry shows, and means, the first.
void FillMultiMonitorList(HWND list, int32_t multiMonitorMode) {
  SendMessageA(list, CB_RESETCONTENT, 0, 0);
  for (const char* entry : MULTI_MONITOR_ENTRIES)
    SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
  const bool known = multiMonitorMode >= 0 && multiMonitorMode < MULTI_MONITOR_ENTRY_COUNT;
  SendMessageA(list, CB_SETCURSEL, known ? multiMonitorMode : MultiMonitorEach, 0);
}

void TakeChosenMultiMonitorMode(FrameworkSettings& settings, HWND list) {
  const LRESULT index = SendMessageA(list, CB_GETCURSEL, 0, 0);
  if (index >= 0 && index < MULTI_MONITOR_ENTRY_COUNT)
    settings.multiMonitorMode = static_cast<int32_t>(index);
}

std::string FormattedProductLine() {
  EncodedText lineTemplate(literal::ProductLineTemplate);
  EncodedText programName(literal::ProgramName);
  char line[DIALOG_TITLE_SIZE];
  std::snprintf(line, sizeof line, lineTemplate.Text(), programName.Text(),
                static_cast<double>(ProgramVersion));
  return line;
}

} // namespace

void AddGeneralPageTooltips(HWND page) {
  AddTooltip(page, IDC_SHOW_FRAME_RATE, literal::ShowFrameRateTip);
  AddTooltip(page, IDC_RESOLUTION_LIST, literal::ResolutionTip);
  AddTooltip(page, IDC_STOP_WHEN_MONITOR_OFF, literal::StopWhenMonitorOffTip);
  AddTooltip(page, IDC_MULTI_MONITOR_LIST, literal::MultiMonitorTip);
  AddTooltip(page, IDC_LIMIT_FRAME_RATE, literal::LimitFrameRateTip);
}

void FillGeneralPage(const FrameworkSettings& settings, HWND page) {
  SetCheck(page, IDC_DISABLE_AUTO_UPDATE, settings.disableAutoUpdate);
  SetCheck(page, IDC_STOP_WHEN_MONITOR_OFF, settings.stopWhenMonitorOff);
  SetCheck(page, IDC_SHOW_FRAME_RATE, settings.showFrameRate);
  SetCheck(page, IDC_LIMIT_FRAME_RATE, settings.limitFrameRate);
  FillResolutionList(GetDlgItem(page, IDC_RESOLUTION_LIST), settings.resolutionText);
  FillMultiMonitorList(GetDlgItem(page, IDC_MULTI_MONITOR_LIST), settings.multiMonitorMode);
}

void OnGeneralPageCommand(FrameworkSettings& settings, HWND page, int id, UINT notification) {
  switch (id) {
  case IDC_STOP_WHEN_MONITOR_OFF:
    settings.stopWhenMonitorOff = IsChecked(page, id) ? 1 : 0;
    break;
  case IDC_SHOW_FRAME_RATE:
    settings.showFrameRate = IsChecked(page, id) ? 1 : 0;
    break;
  case IDC_DISABLE_AUTO_UPDATE:
    settings.disableAutoUpdate = IsChecked(page, id) ? 1 : 0;
    break;
  case IDC_LIMIT_FRAME_RATE:
    settings.limitFrameRate = IsChecked(page, id) ? 1 : 0;
    break;
  case IDC_RESOLUTION_LIST:
    if (notification == CBN_SELCHANGE)
      TakeChosenResolution(settings, GetDlgItem(page, id));
    break;
  case IDC_MULTI_MONITOR_LIST:
    if (notification == CBN_SELCHANGE)
      TakeChosenMultiMonitorMode(settings, GetDlgItem(page, id));
    break;
  default:
    break;
  }
}

void FillAboutText(HWND page, const char* title) {
  EncodedText separator(literal::AboutSeparator);
  EncodedText shortText(literal::AboutShortText);
  EncodedText longText(literal::AboutLongText);
  const std::string about = BuildAboutText(FormattedProductLine(), separator.Text(),
                                           shortText.Text(), title, longText.Text());
  SetDlgItemTextA(page, IDC_ABOUT_TEXT, about.c_str());
}

void CopySystemInformation(HWND page) {
  std::string report = BuildSystemInfoReport(page);
  EncodedText suffix(literal::ProductLineSuffix);
  const std::string productLine = FormattedProductLine() + suffix.Text();
  const std::time_t now = std::time(nullptr);
  std::tm local = {};
  if (const std::tm* converted = std::localtime(&now))
    local = *converted;
  EncodedText trailerTemplate(literal::TrailerTemplate);
  report += FormatTrailer(trailerTemplate.Text(), productLine.c_str(), local);
  CopyTextToClipboard(report.c_str());
  EncodedText text(literal::CopiedText);
  EncodedText caption(literal::CopiedCaption);
  MessageBoxA(page, text.Text(), caption.Text(), MB_OK);
}
