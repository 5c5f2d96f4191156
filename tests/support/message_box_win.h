// Answering the program's message boxes from a test.
#pragma once

#include <string>

// Waits up to thirty seconds for a message box with this caption, presses OK on it and returns its
// text; "" when none came.
std::string DismissBox(const char* caption);
