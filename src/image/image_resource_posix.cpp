// Loading TEX pictures from the table compiled into the program, by the same names (compared
// without regard to case, as resource names are) that the Windows build finds in its resources.
#include <strings.h>

#include "common/encoded_text.h"
#include "image/builtin_resources.h"
#include "image/image.h"

HResult Image::LoadFromResource(const char* resourceName) {
  if (resourceName == nullptr)
    return HR_FAIL;
  for (int32_t k = 0; k < BUILT_IN_RESOURCE_COUNT; ++k) {
    const BuiltInResource& resource = BUILT_IN_RESOURCES[k];
    EncodedText name(resource.encodedName);
    if (strcasecmp(name.Text(), resourceName) == 0) {
      return LoadPacked(resource.bytes, resource.size);
    }
  }
  return HR_FAIL;
}
