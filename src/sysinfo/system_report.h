// The system-information report for support mails, and putting text on the clipboard.
#pragma once

#include <string>

#include "common/platform_types.h"
#include "common/result.h"

// The whole report, CR LF line ends; `window` may receive a temporary OpenGL context.
std::string BuildSystemInfoReport(NativeWindow window);

// Puts the text on the clipboard as plain text: HR_OK, HR_FAIL or HR_OUTOFMEMORY.
HResult CopyTextToClipboard(const char* text);
