// Picture files on Windows: the file is checked and read whole, then decoded from memory by
// the Windows Imaging Component (PNG, JPEG, BMP, GIF, TIFF), first frame only.
#include <wincodec.h>
#include <windows.h>

#include <memory>
#include <new>

#include "common/scoped_handle.h"
#include "image/device_path_win.h"
#include "image/image.h"
#include "image/picture_file.h"

namespace {

constexpr int32_t DECODED_CHANNELS = 4;
constexpr uint8_t ALPHA_OPAQUE = 255;

struct FileHandleCloser {
  using Handle = HANDLE;
  static Handle Invalid() { return INVALID_HANDLE_VALUE; }
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using ScopedFileHandle = ScopedHandle<FileHandleCloser>;

// Owns one COM interface pointer.
template <typename Interface> class ScopedCom {
public:
  ScopedCom() = default;
  ~ScopedCom() {
    if (pointer_ != nullptr) {
      pointer_->Release();
    }
  }
  ScopedCom(const ScopedCom&) = delete;
  ScopedCom& operator=(const ScopedCom&) = delete;
  Interface* operator->() const { return pointer_; }
  Interface* Get() const { return pointer_; }
  Interface** Receive() { return &pointer_; }

private:
  Interface* pointer_ = nullptr;
};

// COM for this thread for as long as the loader needs it, if no one else set it up already.
class ScopedComApartment {
public:
  ScopedComApartment() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ScopedComApartment() {
    if (SUCCEEDED(result_)) {
      CoUninitialize();
    }
  }
  ScopedComApartment(const ScopedComApartment&) = delete;
  ScopedComApartment& operator=(const ScopedComApartment&) = delete;
  // RPC_E_CHANGED_MODE means COM is already set up on this thread, which serves as well.
  bool Usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

private:
  HRESULT result_;
};

// A regular file of an allowed size, checked before it is opened and again once it is.
bool IsPlainFileOfAllowedSize(const char* path) {
  WIN32_FILE_ATTRIBUTE_DATA attributes = {};
  if (!GetFileAttributesExA(path, GetFileExInfoStandard, &attributes)) {
    return false;
  }
  if ((attributes.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
    return false;
  }
  const int64_t size =
      (static_cast<int64_t>(attributes.nFileSizeHigh) << 32) | attributes.nFileSizeLow;
  return size > 0 && size <= PICTURE_MAX_FILE_BYTES;
}

HResult ReadFileBytes(const char* path, std::unique_ptr<uint8_t[]>* bytes, DWORD* size) {
  ScopedFileHandle file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  LARGE_INTEGER length = {};
  if (file.Get() == INVALID_HANDLE_VALUE || GetFileType(file.Get()) != FILE_TYPE_DISK ||
      !GetFileSizeEx(file.Get(), &length) || length.QuadPart <= 0 ||
      length.QuadPart > PICTURE_MAX_FILE_BYTES) {
    return HR_FAIL;
  }
  *size = static_cast<DWORD>(length.QuadPart);
  bytes->reset(new (std::nothrow) uint8_t[*size]);
  if (!*bytes) {
    return HR_OUTOFMEMORY;
  }
  DWORD read = 0;
  if (!ReadFile(file.Get(), bytes->get(), *size, &read, nullptr) || read != *size) {
    return HR_FAIL;
  }
  return HR_OK;
}

// The first frame, converted to 32-bit BGRA rows, top row first.
HResult DecodeFirstFrame(IWICImagingFactory* factory, IWICBitmapFrameDecode* frame,
                         std::unique_ptr<uint8_t[]>* rows, UINT* width, UINT* height) {
  if (FAILED(frame->GetSize(width, height))) {
    return HR_FAIL;
  }
  if (!PictureSizeAllowed(*width, *height)) {
    return HR_INVALIDARG;
  }
  ScopedCom<IWICFormatConverter> converter;
  if (FAILED(factory->CreateFormatConverter(converter.Receive())) ||
      FAILED(converter->Initialize(frame, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone,
                                   nullptr, 0.0, WICBitmapPaletteTypeCustom))) {
    return HR_FAIL;
  }
  const UINT stride = *width * DECODED_CHANNELS;
  const UINT bufferSize = stride * *height;
  rows->reset(new (std::nothrow) uint8_t[bufferSize]);
  if (!*rows) {
    return HR_OUTOFMEMORY;
  }
  return SUCCEEDED(converter->CopyPixels(nullptr, stride, bufferSize, rows->get())) ? HR_OK
                                                                                    : HR_FAIL;
}

HResult DecodeWithImagingComponent(const uint8_t* bytes, DWORD size,
                                   std::unique_ptr<uint8_t[]>* rows, UINT* width, UINT* height) {
  ScopedComApartment apartment;
  if (!apartment.Usable()) {
    return HR_FAIL;
  }
  ScopedCom<IWICImagingFactory> factory;
  ScopedCom<IWICStream> stream;
  ScopedCom<IWICBitmapDecoder> decoder;
  ScopedCom<IWICBitmapFrameDecode> frame;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IWICImagingFactory,
                              reinterpret_cast<void**>(factory.Receive()))) ||
      FAILED(factory->CreateStream(stream.Receive())) ||
      FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(bytes), size)) ||
      FAILED(factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                              decoder.Receive())) ||
      FAILED(decoder->GetFrame(0, frame.Receive()))) {
    return HR_FAIL;
  }
  return DecodeFirstFrame(factory.Get(), frame.Get(), rows, width, height);
}

// Reorders BGRA into RGBA in place, or packs it into RGB when every pixel is opaque; returns the
// channel count kept.
int32_t ToImageChannels(uint8_t* rows, size_t pixelCount) {
  bool opaque = true;
  for (size_t k = 0; k < pixelCount; ++k) {
    uint8_t* pixel = rows + k * DECODED_CHANNELS;
    const uint8_t blue = pixel[0];
    pixel[0] = pixel[2];
    pixel[2] = blue;
    opaque = opaque && pixel[3] == ALPHA_OPAQUE;
  }
  if (!opaque) {
    return DECODED_CHANNELS;
  }
  for (size_t k = 0; k < pixelCount; ++k) {
    const uint8_t* source = rows + k * DECODED_CHANNELS;
    uint8_t* target = rows + k * 3;
    target[0] = source[0];
    target[1] = source[1];
    target[2] = source[2];
  }
  return 3;
}

} // namespace

HResult LoadPictureFile(const char* path, Image* image) {
  const HResult begun = BeginPictureLoad(path, image);
  if (Failed(begun)) {
    return begun;
  }
  if (IsDevicePath(path)) {
    return HR_INVALIDARG;
  }
  if (!IsPlainFileOfAllowedSize(path)) {
    return HR_FAIL;
  }
  std::unique_ptr<uint8_t[]> bytes;
  DWORD size = 0;
  HResult result = ReadFileBytes(path, &bytes, &size);
  if (Failed(result)) {
    return result;
  }
  std::unique_ptr<uint8_t[]> rows;
  UINT width = 0;
  UINT height = 0;
  result = DecodeWithImagingComponent(bytes.get(), size, &rows, &width, &height);
  if (Failed(result)) {
    return result;
  }
  const int32_t channels = ToImageChannels(rows.get(), static_cast<size_t>(width) * height);
  return StoreTopDownPixels(image, rows.get(), static_cast<int32_t>(width),
                            static_cast<int32_t>(height), channels,
                            static_cast<size_t>(width) * channels);
}
