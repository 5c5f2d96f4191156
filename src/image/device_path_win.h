// Paths that name a Windows device rather than a file.
#pragma once

// True when the path names a device rather than a file: a \\.\ or \\?\ prefix, or a last
// component that is a reserved device name (CON, PRN, AUX, NUL, COM0-9, LPT0-9, CONIN$,
// CONOUT$), with or without an extension, in any case.
bool IsDevicePath(const char* path);
