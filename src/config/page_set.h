// The settings dialog's tab set: up to 32 pages, each a child dialog shown under one tab.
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
};
