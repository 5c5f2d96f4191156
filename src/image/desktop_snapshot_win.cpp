// The desktop snapshot on Windows: the desktop window's contents stretched into a compatible
// bitmap of power-of-two size, then read back in one GetDIBits call as a bottom-up 32-bit DIB,
// which gives the same colours as reading the bitmap pixel by pixel with GetPixel.
#include <windows.h>

#include <memory>
#include <new>

#include "common/scoped_dc_win.h"
#include "image/desktop_snapshot.h"
#include "image/desktop_snapshot_win.h"

namespace {

class ScopedMemoryDC {
public:
  explicit ScopedMemoryDC(HDC compatibleWith) : dc_(CreateCompatibleDC(compatibleWith)) {}
  ~ScopedMemoryDC() {
    if (dc_)
      DeleteDC(dc_);
  }
  ScopedMemoryDC(const ScopedMemoryDC&) = delete;
  ScopedMemoryDC& operator=(const ScopedMemoryDC&) = delete;
  HDC Get() const { return dc_; }

private:
  HDC dc_;
};

class ScopedBitmap {
public:
  explicit ScopedBitmap(HBITMAP bitmap) : bitmap_(bitmap) {}
  ~ScopedBitmap() {
    if (bitmap_)
      DeleteObject(bitmap_);
  }
  ScopedBitmap(const ScopedBitmap&) = delete;
  ScopedBitmap& operator=(const ScopedBitmap&) = delete;
  HBITMAP Get() const { return bitmap_; }

private:
  HBITMAP bitmap_;
};

// Selects a bitmap into a DC and puts the DC's earlier one back when it goes.
class ScopedSelection {
public:
  ScopedSelection(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  ~ScopedSelection() { SelectObject(dc_, previous_); }
  ScopedSelection(const ScopedSelection&) = delete;
  ScopedSelection& operator=(const ScopedSelection&) = delete;

private:
  HDC dc_;
  HGDIOBJ previous_;
};

bool StretchDesktop(HDC memoryDC, HBITMAP bitmap, int32_t width, int32_t height, HDC screenDC,
                    const RECT& desktop) {
  ScopedSelection selection(memoryDC, bitmap);
  return StretchBlt(memoryDC, 0, 0, width, height, screenDC, 0, 0, desktop.right, desktop.bottom,
                    SRCCOPY) != 0;
}

} // namespace

bool ReadBitmapRgb(HDC dc, HBITMAP bitmap, int32_t width, int32_t height, uint8_t* rgb) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height; // positive: bottom row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  const int64_t pixelCount = int64_t{width} * height;
  std::unique_ptr<uint8_t[]> bgrx(new (std::nothrow) uint8_t[pixelCount * 4]);
  if (!bgrx)
    return false;
  if (GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), bgrx.get(), &info, DIB_RGB_COLORS) !=
      height)
    return false;
  BgrxToRgb(bgrx.get(), pixelCount, rgb);
  return true;
}

bool SnapshotDesktop(uint8_t** pixels, int32_t* width, int32_t* height) {
  HWND desktop = GetDesktopWindow();
  if (!desktop)
    return false;
  ScopedWindowDC screenDC(desktop, GetWindowDC(desktop));
  RECT rect{};
  if (!screenDC.Get() || !GetWindowRect(desktop, &rect))
    return false;
  const int32_t snapshotWidth = SnapshotSide(rect.right - rect.left);
  const int32_t snapshotHeight = SnapshotSide(rect.bottom - rect.top);

  ScopedMemoryDC memoryDC(screenDC.Get());
  if (!memoryDC.Get())
    return false;
  ScopedBitmap bitmap(CreateCompatibleBitmap(screenDC.Get(), snapshotWidth, snapshotHeight));
  if (!bitmap.Get() || !StretchDesktop(memoryDC.Get(), bitmap.Get(), snapshotWidth, snapshotHeight,
                                       screenDC.Get(), rect))
    return false;

  const int64_t bytes = int64_t{snapshotWidth} * snapshotHeight * 3;
  std::unique_ptr<uint8_t[]> rgb(new (std::nothrow) uint8_t[bytes]);
  if (!rgb ||
      !ReadBitmapRgb(memoryDC.Get(), bitmap.Get(), snapshotWidth, snapshotHeight, rgb.get()))
    return false;
  *pixels = rgb.release();
  *width = snapshotWidth;
  *height = snapshotHeight;
  return true;
}
