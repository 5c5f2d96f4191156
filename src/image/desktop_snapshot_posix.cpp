// The desktop snapshot where no screen capture exists yet: there is no desktop to read, so the
// "Desktop" background stays empty.
#include "image/desktop_snapshot.h"

bool SnapshotDesktop(uint8_t**, int32_t*, int32_t*) {
  return false;
}
