// The drawing target of the X11 program: a window on a display connection, passed through the
// portable code as its NativeWindow and NativeDC.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

struct X11Surface {
  Display* display = nullptr;
  Window window = 0;
  // Set by SetUpGLContext from the window's visual: a single-buffered visual (a root window, say)
  // is drawn into directly and flushed instead of swapped.
  bool doubleBuffered = true;
};

// What the user asked of the visual (-visual): any, one class (TrueColor, ...), or one id.
struct VisualWish {
  int visualClass = -1; // -1 for any
  VisualID id = 0;      // 0 for any
};

// The visual the program's own window is made with: of the screen's visuals that OpenGL draws
// into and that fit the wish, the best by ScorePixelFormat, the first of equals. Null when there
// is none; free it with XFree.
XVisualInfo* ChooseGLVisual(Display* display, int screen, const VisualWish& wish = VisualWish{});

// Asks the driver for one display refresh per buffer swap on the surface's window, through
// GLX_EXT_swap_control or else GLX_MESA_swap_control. False when the driver offers neither or
// refuses; whether the swap then keeps to it is for the caller to judge.
bool SetSwapIntervalOne(X11Surface* surface);
