// The settings dialog's tab set: up to 32 pages, each a child dialog shown under one tab. Pages
// are told apart by their tab captions.
#pragma once

#include <cstdint>

#include "common/platform_types.h"

constexpr int32_t PAGE_SET_CAPACITY = 32;
constexpr int32_t PAGE_CAPTION_SIZE = 256;

struct PageSet {
  NativeInstance instance = nullptr;
  NativeWindow tab = nullptr;
  void* dialogProc = nullptr;
  NativeWindow pages[PAGE_SET_CAPACITY] = {};
  char captions[PAGE_SET_CAPACITY][PAGE_CAPTION_SIZE] = {};
  int32_t count = 0;
  int32_t current = -1;

  // The window of the first page whose caption equals the text exactly (case-sensitive), or null.
  NativeWindow FindPage(const char* caption) const;
  // The index of the first page whose caption equals the text exactly, or 0 when there is none.
  int32_t IndexOfPage(const char* caption) const;
  // True when the page with this caption is the shown one.
  bool IsCurrent(const char* caption) const { return current == IndexOfPage(caption); }
  // The window of page `index`, or null outside 0 .. count - 1.
  NativeWindow PageAt(int32_t index) const;
  // Appends a page's window and caption (cut to 255 characters); false when the set is full.
  bool Append(NativeWindow page, const char* caption);

  // Win32 side: the tab control's item, the page dialog made from its template, the shown page.
  void InsertTab(NativeWindow tabControl, int32_t index, const char* caption);
  // Creates the page from its template as a child of the tab control and appends it; nothing when
  // the set is full or the page cannot be created.
  void AddPage(int32_t templateId, const char* caption);
  // Selects tab `index` and shows only its page; an index outside the set shows nothing and is
  // kept as it is.
  bool SelectPage(int32_t index);
};
