// The settings dialog: one dialog procedure for the dialog and every page, the framework's
// handling between the effect's two hooks, the set-up of the tab set, the new-version prompt,
// the status line and the title.
#include <windows.h>

#include <commctrl.h>
#include <windowsx.h>

#include <cstdio>

#include "common/encoded_text.h"
#include "common/setting_indices.h"
#include "common/settings_store.h"
#include "config/control_helpers.h"
#include "config/dialog_text.h"
#include "config/settings_dialog.h"
#include "config/settings_dialog_win.h"
#include "literals.h"
#include "resource.h"
#include "shell/saver_app.h"
#include "update/web_page.h"

namespace {

// Set by the dialog's own WM_INITDIALOG; the pages' later ones are told apart by it. Cleared
// again when the dialog is destroyed, so that a second dialog in the same process starts afresh.
bool dialogInitialised = false;
HWND settingsDialog = nullptr;
// The application object of the message being handled, for the message crackers.
SaverApp* dialogApp = nullptr;

void OpenMakerPage() {
  EncodedText address(literal::MakerPageAddress);
  OpenWebPage(address.Text(), false);
}

HWND PageByCaption(const char* encodedCaption) {
  EncodedText caption(encodedCaption);
  return static_cast<HWND>(dialogApp->pageSet.FindPage(caption.Text()));
}

bool PageIsCurrent(const char* encodedCaption) {
  EncodedText caption(encodedCaption);
  return dialogApp->pageSet.FindPage(caption.Text()) &&
         dialogApp->pageSet.IsCurrent(caption.Text());
}

float ParsedVersion(const char* text) {
  EncodedText format(literal::VersionScanFormat);
  return ParseVersionText(text, format.Text());
}

// The new-version prompt: asked at most once per version, because the version is stored as
// prompted before the question.
void PromptForNewVersion(SaverApp& app, HWND dialog) {
  if (app.disableAutoUpdate == 1)
    return;
  const float latest = ParsedVersion(app.latestVersion);
  const float prompted = ParsedVersion(app.promptedVersion);
  if (!ShouldPromptForVersion(latest, prompted, ProgramVersion))
    return;
  std::snprintf(app.promptedVersion, sizeof app.promptedVersion, "%s", app.latestVersion);
  EncodedText settingsKey(literal::SettingsKey);
  AccessValue(true, CURRENT_USER_ROOT, settingsKey.Text(), SETTINGS_GROUP, PROMPTED_VERSION_INDEX,
              nullptr, nullptr, app.promptedVersion, sizeof app.promptedVersion);

  EncodedText promptTemplate(literal::PromptTemplate);
  EncodedText programName(literal::ProgramName);
  EncodedText address(literal::MakerPageAddress);
  EncodedText caption(literal::PromptCaption);
  char prompt[DIALOG_MESSAGE_SIZE];
  std::snprintf(prompt, sizeof prompt, promptTemplate.Text(), programName.Text(),
                static_cast<double>(ProgramVersion), app.latestVersion, address.Text());
  if (MessageBoxA(dialog, prompt, caption.Text(), MB_YESNO | MB_ICONINFORMATION) == IDYES) {
    OpenWebPage(address.Text(), false);
    EndDialog(dialog, 0);
  }
}

void CountDialogOpening(bool save, int32_t* counter) {
  EncodedText settingsKey(literal::SettingsKey);
  AccessValue(save, CURRENT_USER_ROOT, settingsKey.Text(), SETTINGS_GROUP, DIALOG_OPEN_COUNT_INDEX,
              counter, nullptr, nullptr, 0);
}

void ShowStatusLine(const SaverApp& app, HWND dialog) {
  HWND statusLine = GetDlgItem(dialog, IDC_STATUS_LINE);
  if (ShowsNewVersionNotice(ParsedVersion(app.latestVersion), ProgramVersion)) {
    EncodedText notice(literal::StatusNotice);
    SetWindowTextA(statusLine, notice.Text());
  } else {
    EnableWindow(statusLine, FALSE);
  }
}

void SetDialogTitle(HWND dialog, char* title, size_t size) {
  EncodedText titleTemplate(literal::TitleTemplate);
  EncodedText programName(literal::ProgramName);
  std::snprintf(title, size, titleTemplate.Text(), programName.Text(),
                static_cast<double>(ProgramVersion));
  SetWindowTextA(dialog, title);
}

// The framework's part of WM_CREATE_PAGES; the effect has added its pages by now.
void SetUpDialog(SaverApp& app, HWND dialog) {
  PageSet& pages = app.pageSet;
  const int32_t first = pages.count;
  EncodedText generalCaption(literal::GeneralPageCaption);
  EncodedText systemInfoCaption(literal::SystemInfoPageCaption);
  pages.AddPage(IDD_GENERAL_PAGE, generalCaption.Text());
  pages.AddPage(IDD_SYSTEM_INFO_PAGE, systemInfoCaption.Text());
  HWND generalPage = static_cast<HWND>(pages.PageAt(first));
  HWND systemInfoPage = static_cast<HWND>(pages.PageAt(first + 1));
  AddGeneralPageTooltips(generalPage);

  app.LoadSettings(dialog);
  int32_t openCount = 0;
  CountDialogOpening(false, &openCount);
  PromptForNewVersion(app, dialog);
  ++openCount;
  CountDialogOpening(true, &openCount);

  ShowStatusLine(app, dialog);
  char title[DIALOG_TITLE_SIZE];
  SetDialogTitle(dialog, title, sizeof title);
  FillAboutText(systemInfoPage, title);
  FillGeneralPage(app, generalPage);
}

BOOL OnInitDialog(HWND window, HWND, LPARAM) {
  if (dialogInitialised)
    return FALSE;
  InitCommonControls();
  PostMessageA(window, WM_CREATE_PAGES, 0, 0);
  dialogInitialised = true;
  settingsDialog = window;
  PageSet& pages = dialogApp->pageSet;
  pages.instance = moduleInstance;
  pages.tab = GetDlgItem(window, IDC_PAGE_TABS);
  pages.dialogProc = reinterpret_cast<void*>(&SettingsDialogProc);
  return FALSE;
}

void OnCommand(HWND window, int id, HWND, UINT notification) {
  switch (id) {
  case IDC_ACCEPT:
    dialogApp->SaveSettings(settingsDialog);
    EndDialog(settingsDialog, 1);
    break;
  case IDC_CANCEL:
    EndDialog(settingsDialog, 2);
    break;
  case IDC_STOP_WHEN_MONITOR_OFF:
  case IDC_SHOW_FRAME_RATE:
  case IDC_RESOLUTION_LIST:
  case IDC_DISABLE_AUTO_UPDATE:
  case IDC_MULTI_MONITOR_LIST:
  case IDC_LIMIT_FRAME_RATE:
    OnGeneralPageCommand(*dialogApp, window, id, notification);
    break;
  case IDC_MAKER_LOGO:
  case IDC_SYSTEM_INFO_LOGO:
    OpenMakerPage();
    break;
  case IDC_COPY_SYSTEM_INFO:
    CopySystemInformation(window);
    break;
  default:
    break;
  }
}

// Every mouse message: the arrow, or the hand over a visible link; a release over a link clicks
// it. The system information page's logo counts only while that page is shown.
void TrackLinks(HWND window, bool released) {
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  const bool systemInfoCurrent = PageIsCurrent(literal::SystemInfoPageCaption);
  HWND systemInfoPage = PageByCaption(literal::SystemInfoPageCaption);
  if (systemInfoCurrent)
    TrackLinkHover(GetDlgItem(systemInfoPage, IDC_SYSTEM_INFO_LOGO));
  TrackLinkHover(GetDlgItem(window, IDC_MAKER_LOGO));
  if (!released)
    return;
  if (systemInfoCurrent)
    ClickLinkUnderCursor(systemInfoPage, IDC_SYSTEM_INFO_LOGO);
  ClickLinkUnderCursor(window, IDC_MAKER_LOGO);
}

void OnMouseMove(HWND window, int, int, UINT) {
  TrackLinks(window, false);
}
void OnLButtonDown(HWND window, BOOL, int, int, UINT) {
  TrackLinks(window, false);
}
void OnLButtonUp(HWND window, int, int, UINT) {
  TrackLinks(window, true);
}

void OnHelp(HWND window) {
  // A page passes F1 on to its parents, so only the dialog itself answers it.
  if (window != settingsDialog)
    return;
  EncodedText text(literal::HelpText);
  EncodedText caption(literal::HelpCaption);
  MessageBoxA(window, text.Text(), caption.Text(), MB_ICONINFORMATION | MB_OK);
}

void OnCreatePages(HWND window) {
  SetUpDialog(*dialogApp, window);
}

void OnDestroy(HWND window) {
  if (window != settingsDialog)
    return;
  dialogInitialised = false;
  settingsDialog = nullptr;
  dialogApp->pageSet = PageSet{};
}

void OnTabNotify(const NMHDR* header) {
  if (header && header->code == TCN_SELCHANGE)
    dialogApp->pageSet.SelectPage(
        static_cast<int32_t>(SendMessageA(header->hwndFrom, TCM_GETCURSEL, 0, 0)));
}

} // namespace

HWND SettingsDialogWindow() {
  return settingsDialog;
}

INT_PTR CALLBACK SettingsDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!theApp)
    return FALSE;
  return theApp->OnDialogMessage(window, message, wParam, lParam);
}

void BeginSettingsDialogMessage(SaverApp& app, UINT message, LPARAM lParam) {
  dialogApp = &app;
  if (message == WM_NOTIFY)
    OnTabNotify(reinterpret_cast<const NMHDR*>(lParam));
}

// The dialog's result is the effect's PageProc's, so the crackers' results are not used here.
LRESULT HandleSettingsDialogMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    HANDLE_MSG(hwnd, WM_INITDIALOG, OnInitDialog);
    HANDLE_MSG(hwnd, WM_COMMAND, OnCommand);
    HANDLE_MSG(hwnd, WM_MOUSEMOVE, OnMouseMove);
    HANDLE_MSG(hwnd, WM_LBUTTONDOWN, OnLButtonDown);
    HANDLE_MSG(hwnd, WM_LBUTTONUP, OnLButtonUp);
  case WM_HELP:
    OnHelp(hwnd);
    return 0;
  case WM_CREATE_PAGES:
    OnCreatePages(hwnd);
    return 0;
  default:
    return 0;
  }
}

void EndSettingsDialogMessage(HWND window, UINT message) {
  if (message == WM_DESTROY)
    OnDestroy(window);
}
