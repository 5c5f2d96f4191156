// The update check's built-in timing and address.
#include "update/updater.h"

#include <gtest/gtest.h>

#include "common/encoded_text.h"
#include "literals.h"

namespace {

TEST(DefaultUpdaterConfig, ChecksAfterFiveMinutesRetriesAfterTenAndSpreadsByAMinute) {
  const UpdaterConfig config = DefaultUpdaterConfig();
  EXPECT_EQ(config.firstDelayMs, 5u * 60 * 1000);
  EXPECT_EQ(config.retryDelayMs, 10u * 60 * 1000);
  EXPECT_EQ(config.delaySpreadMs, 60u * 1000);
  EncodedText address(literal::UpdateInfoUrl);
  EXPECT_EQ(config.infoUrl, address.Text());
}

} // namespace
