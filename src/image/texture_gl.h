// OpenGL 1.1 declarations for the portable texture code. The Windows header wants <windows.h>
// only for its two calling-convention macros, which are given here instead.
#pragma once

#if defined(_WIN32) && !defined(APIENTRY)
#define APIENTRY __stdcall
#endif
#if defined(_WIN32) && !defined(WINGDIAPI)
#define WINGDIAPI __declspec(dllimport)
#endif
#include <GL/gl.h>
