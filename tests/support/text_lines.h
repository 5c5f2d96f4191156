// The lines of a text whose every line ends in CR LF, as the system report is written.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The lines without their ends; text after the last line end fails the calling test.
inline std::vector<std::string> Lines(const std::string& report) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = report.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(report.substr(start, end - start));
  }
  EXPECT_EQ(start, report.size()) << "text after the last line end";
  return lines;
}
