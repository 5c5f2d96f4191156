// The desktop snapshot on Windows: the whole virtual screen, every monitor, stretched from the
// screen's device context into a compatible bitmap of power-of-two size, then read back in one
// GetDIBits call as a bottom-up 32-bit DIB, which gives the same colours as reading the bitmap
// pixel by pixel with GetPixel.
#include <windows.h>

#include <memory>
#include <new>

#include "common/scoped_dc_win.h"
#include "common/scoped_handle.h"
#include "image/desktop_snapshot.h"
#include "image/desktop_snapshot_win.h"

namespace {

struct MemoryDCCloser {
  using Handle = HDC;
  static Handle Invalid() { return nullptr; }
  void operator()(HDC dc) const { DeleteDC(dc); }
};
using ScopedMemoryDC = ScopedHandle<MemoryDCCloser>;

struct BitmapCloser {
  using Handle = HBITMAP;
  static Handle Invalid() { return nullptr; }
  void operator()(HBITMAP bitmap) const { DeleteObject(bitmap); }
};
using ScopedBitmap = ScopedHandle<BitmapCloser>;

// The object a DC held before another was selected into it, selected back when it goes.
struct SelectionCloser {
  using Handle = HGDIOBJ;
  static Handle Invalid() { return nullptr; }
  void operator()(HGDIOBJ previous) const { SelectObject(dc, previous); }
  HDC dc;
};
using ScopedSelection = ScopedHandle<SelectionCloser>;

bool StretchDesktop(HDC memoryDC, HBITMAP bitmap, int32_t width, int32_t height, HDC screenDC,
                    const RECT& desktop) {
  ScopedSelection selection(SelectObject(memoryDC, bitmap), SelectionCloser{memoryDC});
  return StretchBlt(memoryDC, 0, 0, width, height, screenDC, desktop.left, desktop.top,
                    desktop.right - desktop.left, desktop.bottom - desktop.top, SRCCOPY) != 0;
}

// The screen's rectangle in the screen DC's coordinates: monitors left of or above the primary
// have negative ones.
bool VirtualScreenRect(RECT* rect) {
  const int32_t width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
  const int32_t height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  if (width <= 0 || height <= 0)
    return false;
  rect->left = GetSystemMetrics(SM_XVIRTUALSCREEN);
  rect->top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  rect->right = rect->left + width;
  rect->bottom = rect->top + height;
  return true;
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
  // The screen's DC spans the virtual screen; a desktop window's DC holds the primary monitor
  // alone on some systems.
  ScopedWindowDC screenDC(GetDC(nullptr), WindowDCCloser{nullptr});
  RECT rect{};
  if (!screenDC.Get() || !VirtualScreenRect(&rect))
    return false;
  const int32_t snapshotWidth = SnapshotSide(rect.right - rect.left);
  const int32_t snapshotHeight = SnapshotSide(rect.bottom - rect.top);

  ScopedMemoryDC memoryDC(CreateCompatibleDC(screenDC.Get()));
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
