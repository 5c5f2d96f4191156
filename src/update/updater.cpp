// The update check's configuration, shared by every platform.
#include "update/updater.h"

#include "common/encoded_text.h"
#include "literals.h"

UpdaterConfig DefaultUpdaterConfig() {
  EncodedText address(literal::UpdateInfoUrl);
  UpdaterConfig config;
  config.infoUrl = address.Text();
  return config;
}

Updater::Updater() : Updater(DefaultUpdaterConfig()) {}
