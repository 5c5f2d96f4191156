// The X11 side of the desktop snapshot: the window whose saved screenshot it prefers.
#pragma once

#include <cstdint>

// XScreenSaver keeps a screenshot of the desktop, taken before it blanked the screen, on its
// saver window (and on a preview window of its settings program). SnapshotDesktop reads that
// one from this window, or from the root window, before it grabs the root window itself. 0 (the
// default) looks at the root window only.
void SetDesktopSnapshotSource(uint64_t window);
