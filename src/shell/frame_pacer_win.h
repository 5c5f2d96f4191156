// The saver loop's frame pacing on Windows: the swap interval through WGL_EXT_swap_control, the
// display's refresh rate, and a wait for the next frame's time that any message cuts short.
#pragma once

#include "shell/frame_pacer.h"

class DisplayPacing {
public:
  // Paces the current OpenGL context's frames to the display when limit is set; otherwise
  // leaves the context as it is and never waits.
  explicit DisplayPacing(bool limit);
  ~DisplayPacing();
  DisplayPacing(const DisplayPacing&) = delete;
  DisplayPacing& operator=(const DisplayPacing&) = delete;

  // True when the next frame may be drawn now.
  bool FrameDue() const;
  // Waits until the next frame is due or a message arrives, whichever comes first.
  void WaitForFrameOrMessage() const;
  // Called after every frame the loop drew.
  void FrameShown();

private:
  bool limit_;
  bool finePeriod_ = false;
  FramePacer pacer_;
};
