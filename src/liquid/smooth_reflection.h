// The chrome and sky reflections computed for each pixel: a vertex and fragment shader pair that
// lights each vertex as the fixed pipeline does and takes the sphere map's coordinates for each
// pixel from the interpolated normal and eye vector. Without OpenGL 2.0, or when the shaders do
// not build, the surface is drawn with the fixed pipeline's coordinates as before.
#pragma once

#include "gl/shader_program.h"

// The shader pair's sources, in GLSL 1.10.
struct ReflectionShaders {
  const char* vertex;
  const char* fragment;
};

// The program's own pair.
ReflectionShaders SmoothReflectionShaders();

class SmoothReflection {
public:
  // On the current context: builds the pair when wanted and the driver offers OpenGL 2.0. Writes
  // one line to the debug log when wanted and it cannot. Returns whether the reflections are now
  // drawn smooth.
  bool Start(bool wanted, const ReflectionShaders& shaders = SmoothReflectionShaders());
  // Deletes the program while its context is current.
  void Stop();
  bool Active() const { return program_.Built(); }

  // Draws with the pair from now on (the texture of unit 0 reflected), or with the fixed
  // pipeline again.
  void Begin() const;
  void End() const;

private:
  ShaderProgram program_;
};
