// The Wayland side of the desktop snapshot: the outputs it copies, through the wlroots screen
// copy protocol.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <vector>

struct zwlr_screencopy_manager_v1;

// An output and where it lies in the compositor's layout, in the layout's units (a scaled
// output's copy has more pixels than that).
struct SnapshotOutput {
  wl_output* output = nullptr;
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
};

// The outputs SnapshotDesktop copies into one picture of their bounding box, on the connection,
// with the compositor's screen copy manager (null when it offers none: SnapshotDesktop then says
// so once on standard error and fails). A null connection turns the snapshot off again.
void SetDesktopSnapshotOutputs(wl_display* connection, zwlr_screencopy_manager_v1* manager,
                               const std::vector<SnapshotOutput>& outputs);
