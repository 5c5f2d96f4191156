// The debug log where it goes to standard error: GoogleTest's capture of that stream.
#include "support/debug_log_capture.h"

#include <gtest/gtest.h>

struct DebugLogCapture::Listener {};

DebugLogCapture::DebugLogCapture() {
  testing::internal::CaptureStderr();
}

DebugLogCapture::~DebugLogCapture() {
  Text();
}

std::string DebugLogCapture::Text() {
  if (!ended_) {
    ended_ = true;
    text_ = testing::internal::GetCapturedStderr();
  }
  return text_;
}
