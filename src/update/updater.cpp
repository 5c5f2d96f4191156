// The update check's configuration: its delays and the built-in document address.
#include "update/updater.h"

#include "common/encoded_text.h"
#include "literals.h"

UpdaterConfig DefaultUpdaterConfig() {
  EncodedText address(literal::UpdateInfoUrl);
  UpdaterConfig config;
  config.infoUrl = address.Text();
  return config;
}
