// The application object as the settings dialog's host: the framework's settings it holds and the
// loading and saving of the whole set, framework and effect.
#include "shell/saver_dialog_win.h"

#include "config/settings_dialog_win.h"

namespace {

class SaverDialogHost final : public SettingsDialogHost {
public:
  explicit SaverDialogHost(SaverApp& app) : app_(app) {}

  FrameworkSettings& Settings() override { return app_; }
  bool LoadSettings(NativeWindow dialog) override { return app_.LoadSettings(dialog); }
  bool SaveSettings(NativeWindow dialog) override { return app_.SaveSettings(dialog); }

private:
  SaverApp& app_;
};

} // namespace

INT_PTR ConfigureSaver(SaverApp& app, SettingsPages& pages, HWND owner) {
  SaverDialogHost host(app);
  return ShowSettingsDialog(host, pages, static_cast<HINSTANCE>(moduleInstance), owner);
}
