// Comparing a rendered frame with the reference image kept beside the tests.
#pragma once

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

// Writes the frame (RGBA, bottom row first) to frame_<set>_<name>.png in the test's output folder
// (support/test_output.h), to be looked at, and compares it with reference/<set>/<name>.png. Each
// channel of a pixel may differ by `tolerance`, and a few pixels (rasterizer differences at edges)
// by more. The frames show the built-in pictures, so a change to those means new references: delete
// the old files and run the tests once with MENISCUS_WRITE_REFERENCES set, which writes missing
// references.
::testing::AssertionResult MatchesReference(const std::string& set, const std::string& name,
                                            const uint8_t* rgba, int32_t width, int32_t height,
                                            int32_t tolerance = 12);
