// The liquid effect's pages of the settings dialog: the liquid page, and the movement page after
// it ("Enable Movement" and the amplitude and time of the four oscillators).
#pragma once

#include <windows.h>

#include "config/settings_dialog_host.h"

class LiquidSaver;
struct EffectSettings;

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
};

// Fills the page's controls from the movement settings.
void FillMovementPage(HWND page, const EffectSettings& settings);
// The page's control changes to the settings: the check box, the number boxes and "Defaults".
void OnMovementPageCommand(HWND page, EffectSettings& settings, int id, UINT notification);
