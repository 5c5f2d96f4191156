// The liquid settings page hooks of the settings dialog. Until the dialog is built they do
// nothing.
#include "liquid/liquid_saver.h"

int32_t LiquidSaver::CreatePages(NativeWindow, uint32_t, MessageWParam, MessageLParam) { return 0; }
MessageResult LiquidSaver::PageProc(NativeWindow, uint32_t, MessageWParam, MessageLParam) {
  return 0;
}
