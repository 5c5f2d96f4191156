// A program that writes the system report, and the version GetVersionExA tells it, to two files:
// system_report_probe REPORT VERSION. It carries the program's manifest, so the system treats it
// as it treats Meniscus.scr. Exit code 0 when both files were written.
#include <windows.h>

#include <cstdio>
#include <string>

#include "sysinfo/system_report.h"

namespace {

constexpr char CLASS_NAME[] = "SystemReportProbe";

bool WriteText(const char* path, const std::string& text) {
  FILE* file = std::fopen(path, "wb");
  if (file == nullptr) {
    return false;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written;
}

// "major.minor.build" as GetVersionExA reports it, empty when it fails.
std::string ReportedVersion() {
  OSVERSIONINFOA version = {};
  version.dwOSVersionInfoSize = sizeof version;
  if (!GetVersionExA(&version)) {
    return "";
  }
  char text[64];
  std::snprintf(text, sizeof text, "%lu.%lu.%lu", version.dwMajorVersion, version.dwMinorVersion,
                version.dwBuildNumber & 0xFFFF);
  return text;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    return 2;
  }
  WNDCLASSA windowClass = {};
  windowClass.style = CS_OWNDC;
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = CLASS_NAME;
  RegisterClassA(&windowClass);
  HWND window = CreateWindowA(CLASS_NAME, "system report", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64,
                              nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  const std::string report = BuildSystemInfoReport(window);
  if (window != nullptr) {
    DestroyWindow(window);
  }
  return WriteText(argv[1], report) && WriteText(argv[2], ReportedVersion()) ? 0 : 1;
}
