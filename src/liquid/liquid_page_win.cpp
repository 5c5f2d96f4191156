// The liquid effect's pages of the settings dialog: the liquid page (trackbars, texture, colour
// tweaking) and the movement page, added by the CreatePages hook and handled by PageProc.
#include <windows.h>

#include <commdlg.h>
#include <windowsx.h>

#include <cstdio>

#include "common/encoded_text.h"
#include "config/control_helpers.h"
#include "config/dialog_text.h"
#include "config/settings_dialog.h"
#include "config/slider_table.h"
#include "liquid/effect_settings.h"
#include "liquid/liquid_page_win.h"
#include "liquid/liquid_saver.h"
#include "literals.h"
#include "resource.h"

namespace {

// The texture list's entries; an entry's index is its textureMode value.
constexpr const char* TEXTURE_ENTRIES[] = {"Desktop", "Chromify", "Sky", "White", "Custom..."};

// One message to the liquid and movement pages, on the settings of the effect whose pages they
// are, the dialog that shows them and what the pages keep between messages; the message crackers
// call its members.
class PageMessages {
public:
  PageMessages(LiquidSaver& saver, SettingsDialog& dialog, LiquidPageState& pages)
      : saver_(saver), dialog_(dialog), settings_(saver.state.settings), pages_(pages),
        sliders_(pages.sliders) {}

  HWND FindPageByCaption(const char* encodedCaption) {
    EncodedText caption(encodedCaption);
    return static_cast<HWND>(dialog_.pageSet.FindPage(caption.Text()));
  }

  HWND LiquidPage() { return FindPageByCaption(literal::LiquidPageCaption); }
  HWND MovementPage() { return FindPageByCaption(literal::MovementPageCaption); }

  bool LiquidPageIsCurrent() {
    EncodedText caption(literal::LiquidPageCaption);
    return dialog_.pageSet.FindPage(caption.Text()) && dialog_.pageSet.IsCurrent(caption.Text());
  }

  void BindSliders() {
    EffectSettings& s = settings_;
    sliders_.AddSlider(IDC_MAX_DRIPS_SLIDER, IDC_MAX_DRIPS_LABEL, 0.0f, 15.0f, 1.0f, nullptr,
                       &s.maxDrips);
    sliders_.AddSlider(IDC_SPEED_SLIDER, IDC_SPEED_LABEL, 0.1f, 3.0f, 100.0f, &s.speedScaling,
                       nullptr);
    sliders_.AddSlider(IDC_COMPLEXITY_SLIDER, IDC_COMPLEXITY_LABEL, 20.0f, 640.0f, 1.0f,
                       &s.complexity, nullptr);
    sliders_.AddSlider(IDC_WAVE_HEIGHT_SLIDER, IDC_WAVE_HEIGHT_LABEL, 0.0f, 20.0f, 100.0f,
                       &s.waveHeight, nullptr);
  }

  // Settings from the store may lie outside what the trackbars can show; they take the nearest
  // end, so that the labels and a later "Accept" agree with the trackbars.
  void ClampBoundSettings() {
    for (const SliderBinding& binding : sliders_.Bindings())
      ClampToRange(binding);
  }

  // The custom image's file name, shown only in the custom mode. A path without a backslash
  // leaves the label as it was.
  void UpdateCustomImageLabel(HWND page) {
    HWND label = GetDlgItem(page, IDC_CUSTOM_IMAGE_LABEL);
    if (settings_.textureMode != TextureCustom) {
      SetWindowTextA(label, "");
      ShowWindow(label, SW_HIDE);
      return;
    }
    if (const char* name = FileNameAfterLastBackslash(settings_.customImagePath)) {
      SetWindowTextA(label, name);
      ShowWindow(label, SW_SHOW);
    }
  }

  void SelectTexture(HWND page) {
    SendDlgItemMessageA(page, IDC_TEXTURE_LIST, CB_SETCURSEL, settings_.textureMode, 0);
  }

  void FillTextureList(HWND page) {
    SendDlgItemMessageA(page, IDC_TEXTURE_LIST, CB_RESETCONTENT, 0, 0);
    for (const char* entry : TEXTURE_ENTRIES)
      SendDlgItemMessageA(page, IDC_TEXTURE_LIST, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
    SelectTexture(page);
  }

  void AddTooltip(HWND page, int id, const char* encodedText) {
    EncodedText text(encodedText);
    CreateTooltip(GetDlgItem(page, id), text.Text());
  }

  void AddLiquidTooltips(HWND page) {
    AddTooltip(page, IDC_TEXTURE_LIST, literal::TextureTip);
    AddTooltip(page, IDC_MAX_DRIPS_SLIDER, literal::MaxDripsTip);
    AddTooltip(page, IDC_SPEED_SLIDER, literal::SpeedTip);
    AddTooltip(page, IDC_SMOOTH_REFLECTIONS, literal::SmoothReflectionsTip);
    AddTooltip(page, IDC_COLOR_TWEAK, literal::ColorTweakTip);
    AddTooltip(page, IDC_MIN_COLOR_SWATCH, literal::MinColorTip);
    AddTooltip(page, IDC_MAX_COLOR_SWATCH, literal::MaxColorTip);
  }

  void RefreshLiquidPage() {
    HWND page = LiquidPage();
    UpdateCustomImageLabel(page);
    sliders_.PushToControls(page);
    SelectTexture(page);
    SetCheck(page, IDC_COLOR_TWEAK, settings_.colorTweakEnabled);
    SetCheck(page, IDC_SMOOTH_REFLECTIONS, settings_.smoothReflections);
    RedrawWindow(page, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  }

  void SetUpLiquidPage() {
    HWND page = LiquidPage();
    BindSliders();
    ClampBoundSettings();
    sliders_.PushToControls(page);
    FillTextureList(page);
    UpdateCustomImageLabel(page);
    AddLiquidTooltips(page);
    RefreshLiquidPage();
    pages_.movementPage.Fill(MovementPage(), settings_);
  }

  void ChooseSwatchColour(HWND page, int32_t& colour) {
    CHOOSECOLORA chooser = {};
    chooser.lStructSize = sizeof chooser;
    chooser.hwndOwner = page;
    chooser.rgbResult = static_cast<COLORREF>(colour);
    chooser.lpCustColors = pages_.customColours;
    chooser.Flags = CC_RGBINIT | CC_FULLOPEN;
    if (!ChooseColorA(&chooser))
      return;
    colour = static_cast<int32_t>(chooser.rgbResult & 0x00FFFFFF);
    RedrawWindow(page, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  }

  // Asks for the custom picture; false when the user gives up.
  bool ChooseCustomImage(HWND page) {
    EncodedText filter(literal::CustomImageFilter);
    EncodedText title(literal::CustomImageTitle);
    char path[CUSTOM_IMAGE_PATH_SIZE] = {};
    OPENFILENAMEA chooser = {};
    chooser.lStructSize = sizeof chooser;
    chooser.hwndOwner = page;
    chooser.lpstrFilter = filter.Text();
    chooser.lpstrFile = path;
    chooser.nMaxFile = sizeof path;
    chooser.lpstrTitle = title.Text();
    chooser.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (!GetOpenFileNameA(&chooser))
      return false;
    std::snprintf(settings_.customImagePath, sizeof settings_.customImagePath, "%s", path);
    return true;
  }

  void OnTextureChosen(HWND page) {
    const int32_t previous = settings_.textureMode;
    const LRESULT chosen = SendDlgItemMessageA(page, IDC_TEXTURE_LIST, CB_GETCURSEL, 0, 0);
    if (chosen == CB_ERR)
      return;
    settings_.textureMode = static_cast<int32_t>(chosen);
    if (settings_.textureMode != TextureCustom)
      return;
    if (ChooseCustomImage(page)) {
      UpdateCustomImageLabel(page);
      return;
    }
    settings_.textureMode = previous;
    SelectTexture(page);
  }

  void OnLiquidPageCommand(HWND page, int id, UINT notification) {
    switch (id) {
    case IDC_COLOR_TWEAK:
      settings_.colorTweakEnabled = IsChecked(page, id) ? 1 : 0;
      break;
    case IDC_SMOOTH_REFLECTIONS:
      settings_.smoothReflections = IsChecked(page, id) ? 1 : 0;
      break;
    case IDC_MIN_COLOR_SWATCH:
      ChooseSwatchColour(page, settings_.minColor);
      break;
    case IDC_MAX_COLOR_SWATCH:
      ChooseSwatchColour(page, settings_.maxColor);
      break;
    case IDC_TEXTURE_LIST:
      if (notification == CBN_SELENDOK)
        OnTextureChosen(page);
      break;
    default:
      break;
    }
  }

  void OnCommand(HWND window, int id, HWND, UINT notification) {
    HWND movementPage = MovementPage();
    if (movementPage && window == movementPage) {
      pages_.movementPage.OnCommand(window, settings_, id, notification);
      return;
    }
    if (id == IDC_RESET_DEFAULTS) {
      saver_.ResetDefaults(nullptr, 0);
      RefreshLiquidPage();
      pages_.movementPage.Fill(movementPage, settings_);
      return;
    }
    if (LiquidPageIsCurrent() && window == LiquidPage())
      OnLiquidPageCommand(window, id, notification);
  }

  void OnPaint(HWND window) {
    HWND page = LiquidPage();
    if (!page || window != page || !LiquidPageIsCurrent() || !dialog_.paintDC)
      return;
    FillSwatch(page, dialog_.paintDC, IDC_MIN_COLOR_SWATCH,
               static_cast<uint32_t>(settings_.minColor));
    FillSwatch(page, dialog_.paintDC, IDC_MAX_COLOR_SWATCH,
               static_cast<uint32_t>(settings_.maxColor));
  }

  void TrackSwatches(bool released) {
    if (!LiquidPageIsCurrent())
      return;
    HWND page = LiquidPage();
    TrackLinkHover(GetDlgItem(page, IDC_MIN_COLOR_SWATCH));
    TrackLinkHover(GetDlgItem(page, IDC_MAX_COLOR_SWATCH));
    if (!released)
      return;
    ClickLinkUnderCursor(page, IDC_MIN_COLOR_SWATCH);
    ClickLinkUnderCursor(page, IDC_MAX_COLOR_SWATCH);
  }

  void OnMouseMove(HWND, int, int, UINT) { TrackSwatches(false); }
  void OnLButtonDown(HWND, BOOL, int, int, UINT) { TrackSwatches(false); }
  void OnLButtonUp(HWND, int, int, UINT) { TrackSwatches(true); }

  // Any trackbar moved: every bound setting takes its trackbar's value, and the trackbars and
  // labels are written back from the settings.
  void OnHScroll(HWND, HWND, UINT, int) {
    HWND page = LiquidPage();
    sliders_.PullFromControls(page);
    sliders_.PushToControls(page);
  }

private:
  LiquidSaver& saver_;
  SettingsDialog& dialog_;
  EffectSettings& settings_;
  LiquidPageState& pages_;
  SliderTable& sliders_;
};

} // namespace

int32_t LiquidPages::CreatePages(SettingsDialog& dialog, NativeWindow, uint32_t message,
                                 MessageWParam, MessageLParam) {
  if (message != WM_CREATE_PAGES)
    return 0;
  EncodedText liquidCaption(literal::LiquidPageCaption);
  EncodedText movementCaption(literal::MovementPageCaption);
  PageSet& pageSet = dialog.pageSet;
  pageSet.AddPage(IDD_LIQUID_PAGE, liquidCaption.Text());
  pageSet.AddPage(IDD_MOVEMENT_PAGE, movementCaption.Text());
  pageSet.SelectPage(pageSet.IndexOfPage(liquidCaption.Text()));
  return 0;
}

MessageResult LiquidPages::PageProc(SettingsDialog& dialog, NativeWindow window, uint32_t message,
                                    MessageWParam wParam, MessageLParam lParam) {
  PageMessages pages(saver_, dialog, state_);
  HWND hwnd = static_cast<HWND>(window);
  // The result is the dialog procedure's: FALSE lets the dialog's default handling follow; a
  // trackbar move is handled here, its result set with SetDlgMsgResult.
  switch (message) {
    HANDLE_MSG(hwnd, WM_COMMAND, pages.OnCommand);
    HANDLE_MSG(hwnd, WM_PAINT, pages.OnPaint);
    HANDLE_MSG(hwnd, WM_MOUSEMOVE, pages.OnMouseMove);
    HANDLE_MSG(hwnd, WM_LBUTTONDOWN, pages.OnLButtonDown);
    HANDLE_MSG(hwnd, WM_LBUTTONUP, pages.OnLButtonUp);
  case WM_HSCROLL:
    return SetDlgMsgResult(hwnd, message, HANDLE_WM_HSCROLL(hwnd, wParam, lParam, pages.OnHScroll));
  case WM_CREATE_PAGES:
    pages.SetUpLiquidPage();
    return FALSE;
  default:
    return FALSE;
  }
}
