// The tab set's look-ups by caption, shared by every platform.
#include "config/page_set.h"

#include <cstdio>
#include <cstring>

NativeWindow PageSet::FindPage(const char* caption) const {
  for (int32_t i = 0; i < count; ++i)
    if (std::strcmp(captions[i], caption) == 0)
      return pages[i];
  return nullptr;
}

int32_t PageSet::IndexOfPage(const char* caption) const {
  for (int32_t i = 0; i < count; ++i)
    if (std::strcmp(captions[i], caption) == 0)
      return i;
  return 0;
}

NativeWindow PageSet::PageAt(int32_t index) const {
  return index >= 0 && index < count ? pages[index] : nullptr;
}

bool PageSet::Append(NativeWindow page, const char* caption) {
  if (count >= PAGE_SET_CAPACITY)
    return false;
  std::snprintf(captions[count], PAGE_CAPTION_SIZE, "%s", caption);
  pages[count] = page;
  ++count;
  return true;
}
