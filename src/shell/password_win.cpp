// The screen-saver password calls. Until they are built every close is allowed.
#include "shell/password.h"

int32_t VerifyPassword(NativeWindow) { return 1; }
void ChangePassword(NativeWindow) {}
