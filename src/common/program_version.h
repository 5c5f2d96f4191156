// The program's version, known to every layer: the framework shows it, the update check sends it.
#pragma once

#include <cstdint>

// The program's version, 2.1 as a single-precision float (formatted widened to double).
constexpr float ProgramVersion = 2.1f;

// Size of a version's text, the program's own or one read from the update document.
constexpr int32_t VERSION_TEXT_SIZE = 32;
