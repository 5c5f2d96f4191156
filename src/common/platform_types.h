// Handle and message types that portable code passes through without looking inside, so that no
// portable header needs an OS header. On Windows they carry HWND, HDC, HGLRC, HINSTANCE, HKEY,
// WPARAM, LPARAM and LRESULT values.
#pragma once

#include <cstdint>

using NativeWindow = void*;
using NativeDC = void*;
using NativeGLContext = void*;
using NativeInstance = void*;
using NativeKey = void*;
using MessageWParam = uintptr_t;
using MessageLParam = intptr_t;
using MessageResult = intptr_t;
