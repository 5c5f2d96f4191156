// What the program writes to the debug log while a capture lives: standard error where the log
// goes there, the system debugger output (the buffer debug viewers read) under Windows.
#pragma once

#include <memory>
#include <string>

class DebugLogCapture {
public:
  DebugLogCapture();
  ~DebugLogCapture();
  DebugLogCapture(const DebugLogCapture&) = delete;
  DebugLogCapture& operator=(const DebugLogCapture&) = delete;

  // Ends the capture and returns everything this process logged since it began.
  std::string Text();

private:
  struct Listener;
  std::unique_ptr<Listener> listener_;
  bool ended_ = false;
  std::string text_;
};
