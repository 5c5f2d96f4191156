// Until the image family is built: empty images and a texture manager that binds nothing.
#include "image/image.h"
#include "image/texture_manager.h"

HResult Serializable::CopyFrom(Serializable&) { return HR_NOTIMPL; }
HResult Serializable::Serialize(bool, uint8_t*, int32_t, int32_t*, bool) { return HR_NOTIMPL; }
ByteBlock::~ByteBlock() { delete[] data; }
Image::~Image() { delete[] pixels; }
HResult ByteBlock::Serialize(bool, uint8_t*, int32_t, int32_t*, bool) { return HR_NOTIMPL; }
HResult Image::Serialize(bool, uint8_t*, int32_t, int32_t*, bool) { return HR_NOTIMPL; }
