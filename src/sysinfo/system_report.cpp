// Gathering the report's parts and laying out its lines.
#include "sysinfo/system_report.h"

#include <exception>

#include "sysinfo/processor.h"

namespace {

constexpr const char* LINE_END = "\r\n";
constexpr const char* CPU_ERROR_TEXT =
    "CPU:         There was an error getting your CPU info, please fill this in.";
constexpr const char* OPENGL_ERROR_TEXT =
    "OpenGL: There was an error getting your OpenGL info, please fill this in.";
constexpr int MEGABYTE_SHIFT = 20;

// The processor line, or false when identification failed on the way.
bool IdentifyProcessor(std::string& line) {
  try {
    ProcessorInfo info{};
    line = DescribeProcessor(info);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

} // namespace

std::string AssembleSystemInfoReport(const SystemInfoParts& parts) {
  std::string report;
  if (!parts.linuxSystem.empty()) {
    report = "Linux:       " + parts.linuxSystem + LINE_END;
  } else {
    report = "Windows:     " + parts.windowsName;
    if (parts.server) {
      report += " Server";
    }
    report += " " + parts.versionText + LINE_END;
  }
  report += "Processor:   ";
  report += parts.processorKnown ? parts.processorLine : CPU_ERROR_TEXT;
  report += LINE_END;
  report += "Memory:      " + std::to_string(parts.totalPhysicalBytes >> MEGABYTE_SHIFT) + " MB";
  report += LINE_END;
  report += parts.openGLText + LINE_END;
  return report;
}

std::string OpenGLLines(const char* vendor, const char* renderer, const char* version) {
  if (vendor == nullptr || renderer == nullptr || version == nullptr) {
    return OPENGL_ERROR_TEXT;
  }
  return std::string("GL_VENDOR:   ") + vendor + LINE_END + "GL_RENDERER: " + renderer + LINE_END +
         "GL_VERSION:  " + version;
}

std::string BuildSystemInfoReport(NativeWindow window) {
  SystemInfoParts parts;
  parts.totalPhysicalBytes = TotalPhysicalMemory();
  DescribeOperatingSystem(parts);
  parts.processorKnown = IdentifyProcessor(parts.processorLine);
  parts.openGLText = DescribeOpenGL(window);
  return AssembleSystemInfoReport(parts);
}

std::string WithUnixLineEnds(const std::string& report) {
  std::string lines;
  lines.reserve(report.size());
  for (char c : report) {
    if (c != '\r') {
      lines += c;
    }
  }
  return lines;
}
