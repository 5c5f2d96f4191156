// A current OpenGL context for the texture tests: OSMesa off screen, or a hidden window with a
// WGL context on Windows.
#pragma once

#include <memory>

class GLTestContext {
public:
  virtual ~GLTestContext() = default;
};

// Makes a context current and keeps it so while the result lives; null when none can be had.
std::unique_ptr<GLTestContext> MakeGLTestContext();
