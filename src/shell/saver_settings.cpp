// Loading and saving the whole set of settings: the framework's under the settings key, then the
// effect's through its BindSettings slot.
#include "common/encoded_text.h"
#include "common/settings_store.h"
#include "literals.h"
#include "shell/saver_app.h"

namespace {

constexpr int32_t SETTINGS_GROUP = 0;
constexpr int32_t EFFECT_FIRST_INDEX = 100;

void BindFrameworkSettings(SaverApp& app, bool save, NativeKey key) {
  const SettingBinding rows[] = {
      IntegerSetting(0, app.spareSetting0),      IntegerSetting(1, app.showFrameRate),
      IntegerSetting(2, app.stopWhenMonitorOff), IntegerSetting(3, app.spareSetting3),
      IntegerSetting(4, app.disableAutoUpdate),  FloatSetting(5, app.spareSetting5),
      TextSetting(6, app.resolutionText),        IntegerSetting(7, app.multiMonitorMode),
      IntegerSetting(8, app.limitFrameRate),     TextSetting(75, app.latestVersion),
      TextSetting(76, app.promptedVersion),
  };
  BindList(save, key, SETTINGS_GROUP, 0, rows);
}

} // namespace

bool SaverApp::LoadSettings(NativeWindow window) {
  ResetDefaults(window, 0);
  EncodedText path(literal::SettingsKey);
  ScopedSettingsKey key;
  if (!key.Open(CURRENT_USER_ROOT, path.Text()))
    return false;
  BindFrameworkSettings(*this, false, key.Get());
  BindSettings(window, false, key.Get(), SETTINGS_GROUP, EFFECT_FIRST_INDEX);
  return true;
}

bool SaverApp::SaveSettings(NativeWindow window) {
  EncodedText path(literal::SettingsKey);
  ScopedSettingsKey key;
  if (!key.Create(CURRENT_USER_ROOT, path.Text()))
    return false;
  BindFrameworkSettings(*this, true, key.Get());
  BindSettings(window, true, key.Get(), SETTINGS_GROUP, EFFECT_FIRST_INDEX);
  return true;
}
