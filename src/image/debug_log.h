// The platform side of DebugLog (declared in texture_manager.h).
#pragma once

#include <cstddef>

// DebugLog formats into this many bytes; longer output is cut.
constexpr size_t DEBUG_LOG_BUFFER_SIZE = 1024;

// Passes one formatted text to the system debugger output (standard error where there is none).
void WriteDebugText(const char* text);
