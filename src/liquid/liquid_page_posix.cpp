// The liquid effect's settings-dialog hooks where the program has no settings dialog: they add
// no pages and handle nothing.
#include "liquid/liquid_saver.h"

int32_t LiquidSaver::CreatePages(NativeWindow, uint32_t, MessageWParam, MessageLParam) {
  return 0;
}

MessageResult LiquidSaver::PageProc(NativeWindow, uint32_t, MessageWParam, MessageLParam) {
  return 0;
}
