// The system's screen-saver password routines, looked up by name when they are needed.
#pragma once

#include <cstdint>

#include "common/platform_types.h"

// Nonzero when the saver may close: the system's verification accepted, or there is none.
int32_t VerifyPassword(NativeWindow window);

// Runs the system's password-change routine for the parent window, where there is one.
void ChangePassword(NativeWindow window);
