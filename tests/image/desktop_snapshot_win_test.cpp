// The desktop snapshot under Wine: the one-call bitmap reading gives the bytes of the pixel by
// pixel reading, the snapshot has the power-of-two size and the screen's bottom-left pixel first,
// and Prepare fills the background only in the "Desktop" mode, and not on a secure desktop.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "image/desktop_snapshot.h"
#include "image/desktop_snapshot_win.h"
#include "liquid/effect_settings.h"
#include "liquid/liquid_saver.h"

namespace {

// The reading the snapshot replaces: GetPixel for every pixel, bottom row first.
std::vector<uint8_t> ReadByGetPixel(HDC dc, int32_t width, int32_t height) {
  std::vector<uint8_t> rgb;
  for (int32_t y = height - 1; y >= 0; --y) {
    for (int32_t x = 0; x < width; ++x) {
      const COLORREF colour = GetPixel(dc, x, y);
      rgb.push_back(colour & 0xFF);
      rgb.push_back((colour >> 8) & 0xFF);
      rgb.push_back((colour >> 16) & 0xFF);
    }
  }
  return rgb;
}

TEST(DesktopSnapshotOnWine, OneCallReadingEqualsThePixelByPixelReading) {
  constexpr int32_t width = 16;
  constexpr int32_t height = 8;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  // Every pixel its own colour, so that a swapped channel, row or column shows.
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      SetPixel(memory, x, y, RGB(x * 16 + 3, y * 32 + 5, (x * 7 + y * 13) & 0xFF));
  const std::vector<uint8_t> expected = ReadByGetPixel(memory, width, height);
  SelectObject(memory, previous);

  std::vector<uint8_t> actual(width * height * 3);
  ASSERT_TRUE(ReadBitmapRgb(memory, bitmap, width, height, actual.data()));
  EXPECT_EQ(actual, expected);
  EXPECT_EQ(actual[0], 3); // bottom-left pixel: x 0, y 7
  EXPECT_EQ(actual[1], 7 * 32 + 5);

  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
}

TEST(DesktopSnapshotOnWine, SnapshotIsPowerOfTwoRgbWithTheBottomLeftPixelFirst) {
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  // A pure red square in the bottom-left corner of the screen, over everything else.
  HWND marker = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "", WS_POPUP | WS_VISIBLE, 0,
                                screenHeight - 64, 64, 64, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(marker, nullptr);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  uint8_t* pixels = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  bool taken = false;
  // The window system may need a moment before the square is on the screen.
  for (int attempt = 0; attempt < 50; ++attempt) {
    HDC dc = GetDC(marker);
    RECT all{0, 0, 64, 64};
    FillRect(dc, &all, red);
    ReleaseDC(marker, dc);
    GdiFlush();
    delete[] pixels;
    taken = SnapshotDesktop(&pixels, &width, &height);
    if (taken && pixels[0] > 200 && pixels[1] < 50 && pixels[2] < 50)
      break;
    Sleep(50);
  }
  DestroyWindow(marker);
  DeleteObject(red);
  ASSERT_TRUE(taken);
  EXPECT_EQ(width, SnapshotSide(GetSystemMetrics(SM_CXSCREEN)));
  EXPECT_EQ(height, SnapshotSide(screenHeight));
  EXPECT_GT(pixels[0], 200);
  EXPECT_LT(pixels[1], 50);
  EXPECT_LT(pixels[2], 50);
  delete[] pixels;
}

TEST(DesktopSnapshotOnWine, PrepareFillsTheBackgroundOnlyInTheDesktopMode) {
  for (int32_t mode : {TextureChromify, TextureSky, TextureWhite, TextureCustom}) {
    LiquidSaver saver;
    saver.state.settings.textureMode = mode;
    saver.Prepare();
    EXPECT_FALSE(saver.background.HasPixels()) << mode;
  }
  LiquidSaver saver;
  saver.state.settings.textureMode = TextureDesktop;
  saver.Prepare();
  ASSERT_TRUE(saver.background.HasPixels());
  EXPECT_EQ(saver.background.width, SnapshotSide(GetSystemMetrics(SM_CXSCREEN)));
  EXPECT_EQ(saver.background.height, SnapshotSide(GetSystemMetrics(SM_CYSCREEN)));
  EXPECT_EQ(saver.background.channels, 3);
  EXPECT_TRUE(saver.background.dirty);
  EXPECT_STREQ(saver.background.NameText(), "From memory");
  EXPECT_EQ(saver.background.name.used, 12);
  EXPECT_EQ(saver.background.name.capacity, 12);
  EXPECT_EQ(saver.background.texId, 0u); // no GL context yet: the first frame uploads it
}

// On a desktop other than the user's a snapshot would show an empty screen: the chrome map stands
// in for this run.
TEST(DesktopSnapshotOnWine, OnASecureDesktopPrepareTakesTheChromeMapInstead) {
  LiquidSaver saver;
  saver.onSecureDesktop = true;
  saver.state.settings.textureMode = TextureDesktop;
  saver.Prepare();
  EXPECT_EQ(saver.state.settings.textureMode, TextureChromify);
  EXPECT_FALSE(saver.background.HasPixels());
}

} // namespace
