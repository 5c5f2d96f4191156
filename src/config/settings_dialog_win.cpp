// The settings dialog: one dialog procedure for the dialog and every page, the framework's
// handling between the effect's two hooks, the set-up of the tab set, the new-version prompt,
// the status line and the title. The dialog keeps what it works on (its host, the effect's pages
// and its own state) in one OpenDialog, which its window points to; its pages reach it through
// their root window.
#include <windows.h>

#include <commctrl.h>
#include <windowsx.h>

#include <cstdio>

#include "common/encoded_text.h"
#include "common/program_version.h"
#include "common/setting_indices.h"
#include "common/settings_store.h"
#include "config/control_helpers.h"
#include "config/dialog_text.h"
#include "config/settings_dialog.h"
#include "config/settings_dialog_win.h"
#include "literals.h"
#include "resource.h"
#include "update/web_page.h"

namespace {

struct OpenDialog {
  SettingsDialogHost& host;
  SettingsPages& pages;
  HINSTANCE instance;
  SettingsDialog state;
  HWND window = nullptr;
  // Set by the dialog's own WM_INITDIALOG; the pages' later ones are told apart by it.
  bool initialised = false;
};

// The dialog that window (the dialog or a page under its tab control) belongs to; null before the
// dialog's WM_INITDIALOG.
OpenDialog* DialogOf(HWND window) {
  HWND root = GetAncestor(window, GA_ROOT);
  return root ? reinterpret_cast<OpenDialog*>(GetWindowLongPtrA(root, DWLP_USER)) : nullptr;
}

void OpenMakerPage() {
  EncodedText address(literal::MakerPageAddress);
  OpenWebPage(address.Text(), false);
}

HWND PageByCaption(const PageSet& pages, const char* encodedCaption) {
  EncodedText caption(encodedCaption);
  return static_cast<HWND>(pages.FindPage(caption.Text()));
}

bool PageIsCurrent(const PageSet& pages, const char* encodedCaption) {
  EncodedText caption(encodedCaption);
  return pages.FindPage(caption.Text()) && pages.IsCurrent(caption.Text());
}

float ParsedVersion(const char* text) {
  EncodedText format(literal::VersionScanFormat);
  return ParseVersionText(text, format.Text());
}

// The new-version prompt: asked at most once per version, because the version is stored as
// prompted before the question.
void PromptForNewVersion(FrameworkSettings& settings, HWND dialog) {
  if (settings.disableAutoUpdate == 1)
    return;
  const float latest = ParsedVersion(settings.latestVersion);
  const float prompted = ParsedVersion(settings.promptedVersion);
  if (!ShouldPromptForVersion(latest, prompted, ProgramVersion))
    return;
  std::snprintf(settings.promptedVersion, sizeof settings.promptedVersion, "%s",
                settings.latestVersion);
  EncodedText settingsKey(literal::SettingsKey);
  AccessValue(true, CURRENT_USER_ROOT, settingsKey.Text(), SETTINGS_GROUP, PROMPTED_VERSION_INDEX,
              nullptr, nullptr, settings.promptedVersion, sizeof settings.promptedVersion);

  EncodedText promptTemplate(literal::PromptTemplate);
  EncodedText programName(literal::ProgramName);
  EncodedText address(literal::MakerPageAddress);
  EncodedText caption(literal::PromptCaption);
  char prompt[DIALOG_MESSAGE_SIZE];
  std::snprintf(prompt, sizeof prompt, promptTemplate.Text(), programName.Text(),
                static_cast<double>(ProgramVersion), settings.latestVersion, address.Text());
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

void ShowStatusLine(const FrameworkSettings& settings, HWND dialog) {
  HWND statusLine = GetDlgItem(dialog, IDC_STATUS_LINE);
  if (ShowsNewVersionNotice(ParsedVersion(settings.latestVersion), ProgramVersion)) {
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
void SetUpDialog(OpenDialog& open, HWND dialog) {
  PageSet& pages = open.state.pageSet;
  FrameworkSettings& settings = open.host.Settings();
  const int32_t first = pages.count;
  EncodedText generalCaption(literal::GeneralPageCaption);
  EncodedText systemInfoCaption(literal::SystemInfoPageCaption);
  pages.AddPage(IDD_GENERAL_PAGE, generalCaption.Text());
  pages.AddPage(IDD_SYSTEM_INFO_PAGE, systemInfoCaption.Text());
  HWND generalPage = static_cast<HWND>(pages.PageAt(first));
  HWND systemInfoPage = static_cast<HWND>(pages.PageAt(first + 1));
  AddGeneralPageTooltips(generalPage);

  open.host.LoadSettings(dialog);
  int32_t openCount = 0;
  CountDialogOpening(false, &openCount);
  PromptForNewVersion(settings, dialog);
  ++openCount;
  CountDialogOpening(true, &openCount);

  ShowStatusLine(settings, dialog);
  char title[DIALOG_TITLE_SIZE];
  SetDialogTitle(dialog, title, sizeof title);
  FillAboutText(systemInfoPage, title);
  FillGeneralPage(settings, generalPage);
}

BOOL OnInitDialog(HWND window, HWND, LPARAM) {
  OpenDialog& open = *DialogOf(window);
  if (open.initialised)
    return FALSE;
  InitCommonControls();
  PostMessageA(window, WM_CREATE_PAGES, 0, 0);
  open.initialised = true;
  open.window = window;
  PageSet& pages = open.state.pageSet;
  pages.instance = open.instance;
  pages.tab = GetDlgItem(window, IDC_PAGE_TABS);
  pages.dialogProc = reinterpret_cast<void*>(&SettingsDialogProc);
  return FALSE;
}

void OnCommand(HWND window, int id, HWND, UINT notification) {
  OpenDialog& open = *DialogOf(window);
  switch (id) {
  case IDC_ACCEPT:
    open.host.SaveSettings(open.window);
    EndDialog(open.window, 1);
    break;
  case IDC_CANCEL:
    EndDialog(open.window, 2);
    break;
  case IDC_STOP_WHEN_MONITOR_OFF:
  case IDC_SHOW_FRAME_RATE:
  case IDC_RESOLUTION_LIST:
  case IDC_DISABLE_AUTO_UPDATE:
  case IDC_MULTI_MONITOR_LIST:
  case IDC_LIMIT_FRAME_RATE:
    OnGeneralPageCommand(open.host.Settings(), window, id, notification);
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
  const PageSet& pages = DialogOf(window)->state.pageSet;
  const bool systemInfoCurrent = PageIsCurrent(pages, literal::SystemInfoPageCaption);
  HWND systemInfoPage = PageByCaption(pages, literal::SystemInfoPageCaption);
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
  if (window != DialogOf(window)->window)
    return;
  EncodedText text(literal::HelpText);
  EncodedText caption(literal::HelpCaption);
  MessageBoxA(window, text.Text(), caption.Text(), MB_ICONINFORMATION | MB_OK);
}

void OnCreatePages(HWND window) {
  SetUpDialog(*DialogOf(window), window);
}

void OnTabNotify(PageSet& pages, const NMHDR* header) {
  if (header && header->code == TCN_SELCHANGE)
    pages.SelectPage(static_cast<int32_t>(SendMessageA(header->hwndFrom, TCM_GETCURSEL, 0, 0)));
}

// The framework's own handling; the dialog's result is the effect's PageProc's, so the crackers'
// results are not used here.
LRESULT HandleFrameworkMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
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

// One message of the dialog or a page: the effect's CreatePages, the framework's handling and the
// effect's PageProc, with the paint device context open for all three.
MessageResult HandleDialogMessage(OpenDialog& open, HWND window, UINT message, WPARAM wParam,
                                  LPARAM lParam) {
  if (message == WM_NOTIFY)
    OnTabNotify(open.state.pageSet, reinterpret_cast<const NMHDR*>(lParam));
  PAINTSTRUCT paint;
  if (message == WM_PAINT)
    open.state.paintDC = BeginPaint(window, &paint);
  open.pages.CreatePages(open.state, window, message, wParam, lParam);
  HandleFrameworkMessage(window, message, wParam, lParam);
  const MessageResult result = open.pages.PageProc(open.state, window, message, wParam, lParam);
  if (message == WM_PAINT) {
    EndPaint(window, &paint);
    open.state.paintDC = nullptr;
  }
  return result;
}

} // namespace

INT_PTR ShowSettingsDialog(SettingsDialogHost& host, SettingsPages& pages, HINSTANCE instance,
                           HWND owner) {
  OpenDialog open{host, pages, instance, SettingsDialog{}, nullptr, false};
  return DialogBoxParamA(instance, MAKEINTRESOURCEA(SETTINGS_DIALOG_TEMPLATE), owner,
                         SettingsDialogProc, reinterpret_cast<LPARAM>(&open));
}

INT_PTR CALLBACK SettingsDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The dialog's own WM_INITDIALOG brings its OpenDialog; the pages' bring nothing.
  if (message == WM_INITDIALOG && lParam && GetAncestor(window, GA_ROOT) == window)
    SetWindowLongPtrA(window, DWLP_USER, lParam);
  OpenDialog* open = DialogOf(window);
  if (!open)
    return FALSE;
  return HandleDialogMessage(*open, window, message, wParam, lParam);
}

SettingsDialog* SettingsDialogOf(HWND window) {
  OpenDialog* open = DialogOf(window);
  return open ? &open->state : nullptr;
}
