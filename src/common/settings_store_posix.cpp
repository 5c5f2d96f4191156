// Without a registry the program keeps its settings in memory for the life of the process.
#include "common/memory_store.h"

SettingsStore& PlatformSettingsStore() {
  static MemoryStore store;
  return store;
}
