// Writes a picture of each page of the real settings dialog into a folder, for a look by eye:
//   dialog_pictures FOLDER      liquid.bmp, movement.bmp, general.bmp and system.bmp
// The settings are held in memory, with a newer version found by an earlier check, so that the
// status line shows too; the registry is left alone. Exit code 1 when a page could not be
// captured, 2 for wrong arguments. scripts/dialog-pictures.sh runs it on a display of its own.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "common/encoded_text.h"
#include "common/memory_store.h"
#include "common/setting_indices.h"
#include "common/settings_store.h"
#include "config/dialog_driver_win.h"
#include "liquid/liquid_saver.h"
#include "literals.h"

namespace {

constexpr const char* PAGE_NAMES[] = {"liquid", "movement", "general", "system"};

void StoreSettings() {
  EncodedText key(literal::SettingsKey);
  char latest[] = "v2.2";
  int32_t noUpdates = 1;
  AccessValue(true, CURRENT_USER_ROOT, key.Text(), SETTINGS_GROUP, LATEST_VERSION_INDEX, nullptr,
              nullptr, latest, sizeof latest);
  AccessValue(true, CURRENT_USER_ROOT, key.Text(), SETTINGS_GROUP, DISABLE_AUTO_UPDATE_INDEX,
              &noUpdates, nullptr, nullptr, 0);
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: dialog_pictures FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  MemoryStore store;
  ScopedStoreOverride storeOverride(store);
  StoreSettings();
  moduleInstance = GetModuleHandleA(nullptr);
  LiquidSaver app;
  theApp = &app;
  int missing = 0;
  RunSettingsDialog([&](DialogDriver& d) {
    for (int page = 0; page < 4; ++page) {
      d.SelectTab(page);
      const std::string path = folder + "\\" + PAGE_NAMES[page] + ".bmp";
      if (!d.Capture(path)) {
        std::fprintf(stderr, "dialog_pictures: could not capture %s\n", path.c_str());
        ++missing;
      }
    }
    PostMessageA(d.Dialog(), WM_COMMAND, IDCANCEL, 0);
  });
  theApp = nullptr;
  return missing == 0 ? 0 : 1;
}
