// The WGL context under Windows: the program's own format choice on a real window, and the
// error box when no format can be had.
#include <windows.h>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "gl/gl_context.h"
#include "support/message_box_win.h"
#include "support/render_target.h"

namespace {

// The index the program's scoring picks among the device context's formats.
int32_t BestByScore(HDC dc) {
  PixelFormatChoice choice;
  PIXELFORMATDESCRIPTOR descriptor;
  for (int32_t index = 1; DescribePixelFormat(dc, index, sizeof descriptor, &descriptor) != 0;
       ++index) {
    choice.Consider(index, {descriptor.dwFlags, descriptor.iPixelType, descriptor.cColorBits,
                            descriptor.cDepthBits});
  }
  return choice.bestIndex;
}

TEST(WglContext, SetsTheBestScoringFormatAndMakesTheContextCurrent) {
  RenderTarget target(64, 48);
  HDC dc = static_cast<HDC>(target.DC());
  ASSERT_NE(dc, nullptr);
  const int32_t expected = BestByScore(dc);
  NativeGLContext context = nullptr;
  int32_t index = 0;
  ASSERT_TRUE(SetUpGLContext(dc, &context, &index));
  EXPECT_NE(context, nullptr);
  EXPECT_EQ(index, expected);
  EXPECT_EQ(GetPixelFormat(dc), index);
  EXPECT_EQ(wglGetCurrentContext(), static_cast<HGLRC>(context));
  EXPECT_NE(glGetString(GL_VERSION), nullptr);
  PIXELFORMATDESCRIPTOR descriptor;
  ASSERT_NE(DescribePixelFormat(dc, index, sizeof descriptor, &descriptor), 0);
  EXPECT_TRUE(descriptor.dwFlags & PFD_DOUBLEBUFFER);
  EXPECT_GE(descriptor.cDepthBits, 16);
  ReleaseGLContext(dc, context);
  EXPECT_EQ(wglGetCurrentContext(), nullptr);
}

TEST(WglContext, NoFormatShowsTheErrorBox) {
  std::string shown;
  std::thread dismisser([&] { shown = DismissBox("Error"); });
  NativeGLContext context = nullptr;
  const bool made = SetUpGLContext(nullptr, &context, nullptr);
  dismisser.join();
  EXPECT_FALSE(made);
  EXPECT_EQ(shown, "ChoosePixelFormat() failed.");
}

TEST(WglContext, AWindowWithAnotherFormatShowsTheErrorBox) {
  RenderTarget target(64, 48);
  HDC dc = static_cast<HDC>(target.DC());
  const int32_t best = BestByScore(dc);
  ASSERT_NE(best, 0);
  // A window's pixel format can be set once: take another one first.
  const int32_t other = best == 1 ? 2 : 1;
  PIXELFORMATDESCRIPTOR descriptor;
  ASSERT_NE(DescribePixelFormat(dc, other, sizeof descriptor, &descriptor), 0);
  ASSERT_TRUE(SetPixelFormat(dc, other, &descriptor));
  std::string shown;
  std::thread dismisser([&] { shown = DismissBox("Error"); });
  NativeGLContext context = nullptr;
  const bool made = SetUpGLContext(dc, &context, nullptr);
  dismisser.join();
  EXPECT_FALSE(made);
  EXPECT_EQ(context, nullptr);
  EXPECT_EQ(shown, "SetPixelFormat() failed.");
}

} // namespace
