// Shader programs of OpenGL 2.0 where the driver offers them: the version the context reports,
// the few OpenGL 2.0 calls, looked up through the platform's proc-address call (GLFunctionAddress),
// and a program built from one vertex and one fragment shader in GLSL 1.10.
#pragma once

#include <cstdint>
#include <string>

#include "common/opengl.h"

// True when the text glGetString(GL_VERSION) gives ("2.1 Mesa 22.3.6", "4.5 (Compatibility
// Profile) Mesa ...", "1.1.0") names OpenGL major.minor or later. False for null, for OpenGL ES
// and for a text that does not start with a version number.
bool GLVersionAtLeast(const char* versionText, int32_t major, int32_t minor);

// Where the calls are looked up: GLFunctionAddress on a context, or a stand-in in tests.
using GLFunctionLookup = void* (*)(const char* name);

// The OpenGL 2.0 calls the programs use; all null until LoadShaderFunctions found every one.
struct ShaderFunctions {
  GLuint(APIENTRY* createShader)(GLenum type) = nullptr;
  void(APIENTRY* shaderSource)(GLuint shader, GLsizei count, const char* const* text,
                               const GLint* lengths) = nullptr;
  void(APIENTRY* compileShader)(GLuint shader) = nullptr;
  void(APIENTRY* getShaderiv)(GLuint shader, GLenum name, GLint* value) = nullptr;
  void(APIENTRY* getShaderInfoLog)(GLuint shader, GLsizei size, GLsizei* length,
                                   char* log) = nullptr;
  void(APIENTRY* deleteShader)(GLuint shader) = nullptr;
  GLuint(APIENTRY* createProgram)() = nullptr;
  void(APIENTRY* attachShader)(GLuint program, GLuint shader) = nullptr;
  void(APIENTRY* linkProgram)(GLuint program) = nullptr;
  void(APIENTRY* getProgramiv)(GLuint program, GLenum name, GLint* value) = nullptr;
  void(APIENTRY* getProgramInfoLog)(GLuint program, GLsizei size, GLsizei* length,
                                    char* log) = nullptr;
  void(APIENTRY* deleteProgram)(GLuint program) = nullptr;
  void(APIENTRY* useProgram)(GLuint program) = nullptr;
  GLint(APIENTRY* getUniformLocation)(GLuint program, const char* name) = nullptr;
  void(APIENTRY* uniform1i)(GLint location, GLint value) = nullptr;
};

// Fills functions from lookup when versionText names OpenGL 2.0 or later. Returns false, with
// every call null, when the version is older or a call is missing.
bool LoadShaderFunctions(const char* versionText, GLFunctionLookup lookup,
                         ShaderFunctions* functions);

// The same on the current context: its GL_VERSION, looked up through GLFunctionAddress.
bool LoadShaderFunctions(ShaderFunctions* functions);

// One linked program on the current context. It goes with its context; Release deletes it
// sooner, while the context is still current.
class ShaderProgram {
public:
  // Compiles both shaders and links them. Returns false, with nothing left behind and the
  // driver's message in *log ("fragment shader: 0:3(5): error: ..."), when a shader does not
  // compile or the program does not link.
  bool Build(const ShaderFunctions& functions, const char* vertexSource, const char* fragmentSource,
             std::string* log);
  // Deletes the program; nothing when none was built.
  void Release();
  bool Built() const { return program_ != 0; }

  // Draws with the program from now on, or with the fixed pipeline again.
  void Use() const;
  void UseNone() const;

  // Sets an integer uniform (a sampler's texture unit) of the program while it is in use;
  // nothing when the program has no such uniform.
  void SetInteger(const char* name, int32_t value) const;

private:
  ShaderFunctions gl_;
  GLuint program_ = 0;
};
