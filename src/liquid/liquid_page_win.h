// The liquid effect's pages of the settings dialog: the liquid page, and the movement page after
// it ("Enable Movement" and the amplitude and time of the four oscillators).
#pragma once

#include <windows.h>

#include "config/settings_dialog_host.h"
#include "config/slider_table.h"

class LiquidSaver;
struct EffectSettings;
struct MovementField;

// The movement page's number boxes, each editing one movement setting as the user types.
class MovementPage {
public:
  // Fills the page's controls from the movement settings.
  void Fill(HWND page, const EffectSettings& settings);
  // The page's control changes to the settings: the check box, the number boxes and "Defaults".
  void OnCommand(HWND page, EffectSettings& settings, int id, UINT notification);

private:
  void ShowValue(HWND page, const EffectSettings& settings, const MovementField& field);
  void OnBoxLeft(HWND page, const EffectSettings& settings, const MovementField& field);
  void ResetMovement(HWND page, EffectSettings& settings);

  // Set while the page writes its own boxes, whose change notifications are then not edits.
  bool fillingBoxes_ = false;
};

// What the pages keep between the messages of the dialog they are shown in.
struct LiquidPageState {
  // The liquid page's trackbars and the settings they edit, bound when the pages are set up.
  SliderTable sliders;
  MovementPage movementPage;
  // The colour chooser's sixteen custom colours. ChooseColor keeps the colours the user makes
  // only in the array it is given, and offers them again to the next chooser given the same
  // array; so they live with the pages, which the program makes once for its settings dialog
  // and keeps until the process ends.
  COLORREF customColours[16] = {};
};

// The effect's pages for the settings dialog of saver's settings.
class LiquidPages final : public SettingsPages {
public:
  explicit LiquidPages(LiquidSaver& saver) : saver_(saver) {}

  // On WM_CREATE_PAGES: adds the liquid and the movement page and selects the liquid page.
  int32_t CreatePages(SettingsDialog& dialog, NativeWindow window, uint32_t message,
                      MessageWParam wParam, MessageLParam lParam) override;
  // The pages' controls, the colour swatches' painting and the trackbars.
  MessageResult PageProc(SettingsDialog& dialog, NativeWindow window, uint32_t message,
                         MessageWParam wParam, MessageLParam lParam) override;

private:
  LiquidSaver& saver_;
  LiquidPageState state_;
};
