// The system-information report for support mails, and putting text on the clipboard.
#pragma once

#include <cstdint>
#include <string>

#include "common/platform_types.h"
#include "common/result.h"

// The whole report, CR LF line ends; `window` may receive a temporary OpenGL context (not on
// Windows, see DescribeOpenGL).
std::string BuildSystemInfoReport(NativeWindow window);

// The report as a terminal wants it: its CR LF line ends, laid out for the Windows clipboard,
// as LF.
std::string WithUnixLineEnds(const std::string& report);

// Puts the text on the clipboard as plain text: HR_OK, HR_FAIL (the clipboard cannot be opened,
// emptied or filled), HR_OUTOFMEMORY, or HR_POINTER for a null text. Where the clipboard cannot
// be opened it is left as it was. HR_NOTIMPL where there is no clipboard.
HResult CopyTextToClipboard(const char* text);

// The values the report is made of.
struct SystemInfoParts {
  std::string windowsName;
  bool server = false;
  std::string versionText;
  bool processorKnown = false; // false when identification failed
  std::string processorLine;
  uint64_t totalPhysicalBytes = 0;
  std::string openGLText; // lines 4 to 6 without the last CR LF, or the error line
  // Where it is not empty (on Linux), the first line is "Linux:" and this text instead of the
  // Windows name and version.
  std::string linuxSystem;
};

// Lays the parts out as the report's lines, each label 13 characters wide.
std::string AssembleSystemInfoReport(const SystemInfoParts& parts);

// The OpenGL vendor, renderer and version lines, read from a temporary context; the single error
// line (no CR LF) when any of them cannot be had. On Windows the context is made on a private
// hidden window, so that `window` keeps the pixel format it has; elsewhere on `window`.
std::string DescribeOpenGL(NativeWindow window);

// "GL_VENDOR:   ..." CR LF "GL_RENDERER: ..." CR LF "GL_VERSION:  ...", or the error line when
// any string is null.
std::string OpenGLLines(const char* vendor, const char* renderer, const char* version);

// The system the report is made on, in the parts of its first line: on Windows the name, the
// server flag and the version text; on Linux the distribution and the kernel (linuxSystem).
void DescribeOperatingSystem(SystemInfoParts& parts);

// The machine's physical memory in bytes; 0 when it cannot be asked.
uint64_t TotalPhysicalMemory();
