// The frame pacing's hold on a real OpenGL context under Wine: the swap interval it asks for.
#include "shell/frame_pacer_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "gl/gl_context.h"
#include "support/render_target.h"

namespace {

using SwapIntervalSetter = BOOL(WINAPI*)(int interval);
using SwapIntervalGetter = int(WINAPI*)();

// One swap per refresh when limited, so the rate is the display's and not half of it; unlimited,
// the context keeps the interval it had.
TEST(DisplayPacing, AsksForOneRefreshPerSwapOnlyWhenLimited) {
  RenderTarget target(64, 48);
  HDC dc = static_cast<HDC>(target.DC());
  NativeGLContext context = nullptr;
  ASSERT_TRUE(SetUpGLContext(dc, &context, nullptr));
  const auto setInterval = reinterpret_cast<SwapIntervalSetter>(
      reinterpret_cast<void*>(wglGetProcAddress("wglSwapIntervalEXT")));
  const auto getInterval = reinterpret_cast<SwapIntervalGetter>(
      reinterpret_cast<void*>(wglGetProcAddress("wglGetSwapIntervalEXT")));
  ASSERT_NE(setInterval, nullptr);
  ASSERT_NE(getInterval, nullptr);
  ASSERT_TRUE(setInterval(0));
  {
    DisplayPacing unlimited(false);
    EXPECT_EQ(getInterval(), 0);
  }
  {
    DisplayPacing limited(true);
    EXPECT_EQ(getInterval(), 1);
  }
  ReleaseGLContext(dc, context);
}

} // namespace
