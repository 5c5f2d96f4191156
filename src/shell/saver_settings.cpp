// Loading and saving the whole set of settings: the framework's under the settings key, then the
// effect's through its BindSettings slot.
#include "common/encoded_text.h"
#include "common/setting_indices.h"
#include "common/settings_store.h"
#include "literals.h"
#include "shell/saver_app.h"

namespace {

void BindFrameworkSettings(SaverApp& app, bool save, NativeKey key) {
  const SettingBinding rows[] = {
      IntegerSetting(SPARE_SETTING_0_INDEX, app.spareSetting0),
      IntegerSetting(SHOW_FRAME_RATE_INDEX, app.showFrameRate),
      IntegerSetting(STOP_WHEN_MONITOR_OFF_INDEX, app.stopWhenMonitorOff),
      IntegerSetting(SPARE_SETTING_3_INDEX, app.spareSetting3),
      IntegerSetting(DISABLE_AUTO_UPDATE_INDEX, app.disableAutoUpdate),
      FloatSetting(SPARE_SETTING_5_INDEX, app.spareSetting5),
      TextSetting(RESOLUTION_TEXT_INDEX, app.resolutionText),
      IntegerSetting(MULTI_MONITOR_MODE_INDEX, app.multiMonitorMode),
      IntegerSetting(LIMIT_FRAME_RATE_INDEX, app.limitFrameRate),
      TextSetting(LATEST_VERSION_INDEX, app.latestVersion),
      TextSetting(PROMPTED_VERSION_INDEX, app.promptedVersion),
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
