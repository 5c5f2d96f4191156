// Pictures read from files the user names: the file is checked before anything is decoded, and a
// bad one leaves the image empty. Rows end up bottom row first, 3 or 4 channels, as in any Image.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/result.h"

class Image;

// Files larger than this are refused unread: a file is read in one piece, and one read takes at
// most 4 GiB - 1 bytes. What decoding allocates is bounded by the pixel limits below.
constexpr int64_t PICTURE_MAX_FILE_BYTES = 0xFFFFFFFF;
// Pictures with a side above this, or more pixels than the second limit, are refused undecoded.
constexpr int32_t PICTURE_MAX_SIDE = 16384;
constexpr int64_t PICTURE_MAX_PIXELS = 64 * 1024 * 1024;

// Loads the picture file into image: PNG everywhere, and what the Windows Imaging Component reads
// (JPEG, BMP, GIF, TIFF) on Windows. HR_INVALIDARG for a null or empty path, on Windows a device
// name (CON, NUL, COM1, ..., \\.\ and \\?\ paths), or a picture over the limits; HR_FAIL for a
// missing, unreadable, non-regular, oversized, truncated or undecodable file; HR_OUTOFMEMORY. On
// failure the image has no pixels.
HResult LoadPictureFile(const char* path, Image* image);

// The checks every loader makes first: HR_POINTER without an image; otherwise the image is
// emptied, and HR_INVALIDARG for a null or empty path, HR_OK to go on.
HResult BeginPictureLoad(const char* path, Image* image);

// True when a width x height picture is within the limits above.
bool PictureSizeAllowed(int64_t width, int64_t height);

// Gives image width x height pixels of `channels` bytes copied from rows stored top row first
// with `stride` bytes between rows, flipped into the image's bottom-first order. The image is
// marked for upload. HR_OUTOFMEMORY (image empty) when the pixels cannot be had.
HResult StoreTopDownPixels(Image* image, const uint8_t* rows, int32_t width, int32_t height,
                           int32_t channels, size_t stride);
