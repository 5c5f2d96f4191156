// Where a test executable writes its files: never the current folder, which may be the checkout.
// Files to look at go to a folder of its own in the build tree, which meniscus_add_test makes and
// names in MENISCUS_TEST_OUTPUT_DIR; files the program under test opens go to the temporary
// folder, whose short path fits the program's 260-character path settings.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <random>
#include <string>

#ifndef MENISCUS_TEST_OUTPUT_DIR
#error "MENISCUS_TEST_OUTPUT_DIR is defined by meniscus_add_test"
#endif

// The path of the file `name` in the executable's output folder in the build tree.
inline std::string TestOutputPath(const std::string& name) {
  return std::string(MENISCUS_TEST_OUTPUT_DIR) + "/" + name;
}

// The path of the file `name` in the temporary folder, marked with the executable's build tree and
// with a number of this process's own: ctest runs the cases of one executable side by side, each
// in a process of its own, and one case's file must never be another's. Remove the file when done.
inline std::string ScratchPath(const std::string& name) {
  static const unsigned processMark = std::random_device{}();
  char mark[48];
  std::snprintf(mark, sizeof mark, "meniscus-%08zx-%08x-",
                std::hash<std::string>{}(MENISCUS_TEST_OUTPUT_DIR)&0xFFFFFFFFu, processMark);
  return ::testing::TempDir() + mark + name;
}

// A file at ScratchPath(name), removed when the object goes.
class ScratchFile {
public:
  explicit ScratchFile(const std::string& name) : path_(ScratchPath(name)) {}
  ~ScratchFile() { std::remove(path_.c_str()); }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  const std::string& Path() const { return path_; }

private:
  std::string path_;
};
