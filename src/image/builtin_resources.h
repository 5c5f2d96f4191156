// The built-in TEX pictures where there is no resource section: a generated table (made at build
// time from the same files the Windows resource script lists), keyed by the encoded literal of
// each picture's resource name.
#pragma once

#include <cstdint>

struct BuiltInResource {
  const char* encodedName;
  const uint8_t* bytes;
  int32_t size;
};

extern const BuiltInResource BUILT_IN_RESOURCES[];
extern const int32_t BUILT_IN_RESOURCE_COUNT;
