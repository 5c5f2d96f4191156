// The framework's settings at their defaults.
#include "common/framework_settings.h"

#include <cstdio>

#include "common/encoded_text.h"
#include "literals.h"

FrameworkSettings::FrameworkSettings() {
  EncodedText defaultResolution(literal::DefaultResolutionText);
  std::snprintf(resolutionText, sizeof resolutionText, "%s", defaultResolution.Text());
}
