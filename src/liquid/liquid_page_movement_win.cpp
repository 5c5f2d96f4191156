// The movement page: each number box edits one movement setting as the user types. A text that
// is not a number keeps the setting's value, says so on the page, and is put back when the box
// loses the focus.
#include <windows.h>

#include <cstdio>
#include <string>

#include "common/encoded_text.h"
#include "config/control_helpers.h"
#include "config/dialog_text.h"
#include "config/settings_dialog.h"
#include "liquid/effect_settings.h"
#include "liquid/liquid_page_win.h"
#include "literals.h"
#include "resource.h"

// One number box of the page and the setting it edits.
struct MovementField {
  int editId;
  float EffectSettings::*setting;
};

namespace {

constexpr MovementField MOVEMENT_FIELDS[] = {
    {IDC_ROTATE_X_AMPLITUDE, &EffectSettings::rotateXAmplitude},
    {IDC_ROTATE_X_TIME, &EffectSettings::rotateXTime},
    {IDC_ROTATE_Y_AMPLITUDE, &EffectSettings::rotateYAmplitude},
    {IDC_ROTATE_Y_TIME, &EffectSettings::rotateYTime},
    {IDC_ROTATE_Z_AMPLITUDE, &EffectSettings::rotateZAmplitude},
    {IDC_ROTATE_Z_TIME, &EffectSettings::rotateZTime},
    {IDC_ZOOM_AMPLITUDE, &EffectSettings::zoomAmplitude},
    {IDC_ZOOM_TIME, &EffectSettings::zoomTime},
};

const MovementField* FieldOf(int editId) {
  for (const MovementField& field : MOVEMENT_FIELDS)
    if (field.editId == editId)
      return &field;
  return nullptr;
}

void Warn(HWND page, const EffectSettings& settings, const char* refusedText,
          const MovementField& field) {
  EncodedText warningTemplate(literal::NumberRefusedTemplate);
  char warning[DIALOG_MESSAGE_SIZE];
  std::snprintf(warning, sizeof warning, warningTemplate.Text(), refusedText,
                FormatNumberField(settings.*field.setting).c_str());
  SetDlgItemTextA(page, IDC_MOVEMENT_WARNING, warning);
}

// The box's text, or false when it does not read as a number.
bool ReadBox(HWND page, const MovementField& field, char* text, size_t size, float* value) {
  GetDlgItemTextA(page, field.editId, text, static_cast<int>(size));
  return ParseNumberField(text, value);
}

void OnBoxChanged(HWND page, EffectSettings& settings, const MovementField& field) {
  char text[NUMBER_FIELD_SIZE];
  float value = 0;
  if (ReadBox(page, field, text, sizeof text, &value)) {
    settings.*field.setting = value;
    SetDlgItemTextA(page, IDC_MOVEMENT_WARNING, "");
  } else {
    Warn(page, settings, text, field);
  }
}

} // namespace

void MovementPage::ShowValue(HWND page, const EffectSettings& settings,
                             const MovementField& field) {
  fillingBoxes_ = true;
  SetDlgItemTextA(page, field.editId, FormatNumberField(settings.*field.setting).c_str());
  fillingBoxes_ = false;
}

void MovementPage::OnBoxLeft(HWND page, const EffectSettings& settings,
                             const MovementField& field) {
  char text[NUMBER_FIELD_SIZE];
  float value = 0;
  if (ReadBox(page, field, text, sizeof text, &value))
    return;
  ShowValue(page, settings, field);
  Warn(page, settings, text, field);
}

void MovementPage::ResetMovement(HWND page, EffectSettings& settings) {
  const EffectSettings defaults;
  settings.movementEnabled = defaults.movementEnabled;
  for (const MovementField& field : MOVEMENT_FIELDS)
    settings.*field.setting = defaults.*field.setting;
  Fill(page, settings);
}

void MovementPage::Fill(HWND page, const EffectSettings& settings) {
  if (!page)
    return;
  SetCheck(page, IDC_ENABLE_MOVEMENT, settings.movementEnabled);
  for (const MovementField& field : MOVEMENT_FIELDS)
    ShowValue(page, settings, field);
  SetDlgItemTextA(page, IDC_MOVEMENT_WARNING, "");
}

void MovementPage::OnCommand(HWND page, EffectSettings& settings, int id, UINT notification) {
  if (id == IDC_MOVEMENT_DEFAULTS) {
    ResetMovement(page, settings);
    return;
  }
  if (id == IDC_ENABLE_MOVEMENT) {
    settings.movementEnabled = IsChecked(page, id) ? 1 : 0;
    return;
  }
  const MovementField* field = FieldOf(id);
  if (!field || fillingBoxes_)
    return;
  if (notification == EN_CHANGE)
    OnBoxChanged(page, settings, *field);
  else if (notification == EN_KILLFOCUS)
    OnBoxLeft(page, settings, *field);
}
