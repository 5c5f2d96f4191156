// Loading TEX pictures from the program's own resources, of the named type "RT_RCDATA".
#include <windows.h>

#include "image/image.h"

HResult Image::LoadFromResource(const char* resourceName) {
  if (resourceName == nullptr)
    return HR_FAIL;
  HMODULE module = GetModuleHandleA(nullptr);
  // The type is the string "RT_RCDATA", as the resource script names it, not the numeric type.
  HRSRC resource = FindResourceA(module, resourceName, "RT_RCDATA");
  if (resource == nullptr)
    return HR_FAIL;
  HGLOBAL loaded = LoadResource(module, resource);
  if (loaded == nullptr)
    return HR_FAIL;
  const void* bytes = LockResource(loaded);
  const DWORD size = SizeofResource(module, resource);
  if (bytes == nullptr || size == 0 || size > INT32_MAX)
    return HR_FAIL;
  return LoadPacked(static_cast<const uint8_t*>(bytes), static_cast<int32_t>(size));
}
