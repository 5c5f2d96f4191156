// HRESULT-style result codes of effect, image and download operations: negative is failure.
#pragma once

#include <cstdint>

using HResult = int32_t;

constexpr HResult HR_OK = 0;
constexpr HResult HR_FALSE = 1; // nothing to do
constexpr HResult HR_FAIL = static_cast<HResult>(0x80004005u);
constexpr HResult HR_POINTER = static_cast<HResult>(0x80004003u);
constexpr HResult HR_OUTOFMEMORY = static_cast<HResult>(0x8007000Eu);
constexpr HResult HR_INVALIDARG = static_cast<HResult>(0x80070057u);
constexpr HResult HR_NOTIMPL = static_cast<HResult>(0x80004001u);

constexpr bool Failed(HResult result) {
  return result < 0;
}
