// Shader programs of OpenGL 2.0: the version check, the calls looked up by name, and the build
// of one program with the driver's message on failure.
#include "gl/shader_program.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gl/gl_context.h"

namespace {

// The values of OpenGL 2.0, which the 1.1 headers of some platforms lack.
constexpr GLenum FRAGMENT_SHADER = 0x8B30;
constexpr GLenum VERTEX_SHADER = 0x8B31;
constexpr GLenum COMPILE_STATUS = 0x8B81;
constexpr GLenum LINK_STATUS = 0x8B82;
constexpr GLenum INFO_LOG_LENGTH = 0x8B84;

template <typename Function> bool Find(GLFunctionLookup lookup, const char* name, Function* call) {
  *call = reinterpret_cast<Function>(lookup(name));
  return *call != nullptr;
}

bool FindAll(GLFunctionLookup lookup, ShaderFunctions* f) {
  return Find(lookup, "glCreateShader", &f->createShader) &&
         Find(lookup, "glShaderSource", &f->shaderSource) &&
         Find(lookup, "glCompileShader", &f->compileShader) &&
         Find(lookup, "glGetShaderiv", &f->getShaderiv) &&
         Find(lookup, "glGetShaderInfoLog", &f->getShaderInfoLog) &&
         Find(lookup, "glDeleteShader", &f->deleteShader) &&
         Find(lookup, "glCreateProgram", &f->createProgram) &&
         Find(lookup, "glAttachShader", &f->attachShader) &&
         Find(lookup, "glLinkProgram", &f->linkProgram) &&
         Find(lookup, "glGetProgramiv", &f->getProgramiv) &&
         Find(lookup, "glGetProgramInfoLog", &f->getProgramInfoLog) &&
         Find(lookup, "glDeleteProgram", &f->deleteProgram) &&
         Find(lookup, "glUseProgram", &f->useProgram) &&
         Find(lookup, "glGetUniformLocation", &f->getUniformLocation) &&
         Find(lookup, "glUniform1i", &f->uniform1i);
}

std::string ShaderLog(const ShaderFunctions& gl, GLuint shader) {
  GLint length = 0;
  gl.getShaderiv(shader, INFO_LOG_LENGTH, &length);
  std::vector<char> text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
  gl.getShaderInfoLog(shader, static_cast<GLsizei>(text.size()), nullptr, text.data());
  return text.data();
}

std::string ProgramLog(const ShaderFunctions& gl, GLuint program) {
  GLint length = 0;
  gl.getProgramiv(program, INFO_LOG_LENGTH, &length);
  std::vector<char> text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
  gl.getProgramInfoLog(program, static_cast<GLsizei>(text.size()), nullptr, text.data());
  return text.data();
}

// A compiled shader, or 0 with the driver's message in *log.
GLuint Compile(const ShaderFunctions& gl, GLenum type, const char* source, std::string* log) {
  const GLuint shader = gl.createShader(type);
  if (shader == 0) {
    *log = "the driver made no shader";
    return 0;
  }
  gl.shaderSource(shader, 1, &source, nullptr);
  gl.compileShader(shader);
  GLint compiled = 0;
  gl.getShaderiv(shader, COMPILE_STATUS, &compiled);
  if (compiled == 0) {
    *log = std::string(type == VERTEX_SHADER ? "vertex" : "fragment") +
           " shader: " + ShaderLog(gl, shader);
    gl.deleteShader(shader);
    return 0;
  }
  return shader;
}

} // namespace

bool GLVersionAtLeast(const char* versionText, int32_t major, int32_t minor) {
  if (versionText == nullptr || !std::isdigit(static_cast<unsigned char>(versionText[0]))) {
    return false;
  }
  char* end = nullptr;
  const long givenMajor = std::strtol(versionText, &end, 10);
  long givenMinor = 0;
  if (*end == '.' && std::isdigit(static_cast<unsigned char>(end[1]))) {
    givenMinor = std::strtol(end + 1, nullptr, 10);
  }
  return givenMajor > major || (givenMajor == major && givenMinor >= minor);
}

bool LoadShaderFunctions(const char* versionText, GLFunctionLookup lookup,
                         ShaderFunctions* functions) {
  *functions = ShaderFunctions{};
  if (!GLVersionAtLeast(versionText, 2, 0)) {
    return false;
  }
  ShaderFunctions found;
  if (!FindAll(lookup, &found)) {
    return false;
  }
  *functions = found;
  return true;
}

bool LoadShaderFunctions(ShaderFunctions* functions) {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return LoadShaderFunctions(version, GLFunctionAddress, functions);
}

bool ShaderProgram::Build(const ShaderFunctions& functions, const char* vertexSource,
                          const char* fragmentSource, std::string* log) {
  Release();
  gl_ = functions;
  const GLuint vertex = Compile(gl_, VERTEX_SHADER, vertexSource, log);
  if (vertex == 0) {
    return false;
  }
  const GLuint fragment = Compile(gl_, FRAGMENT_SHADER, fragmentSource, log);
  if (fragment == 0) {
    gl_.deleteShader(vertex);
    return false;
  }
  const GLuint program = gl_.createProgram();
  if (program != 0) {
    gl_.attachShader(program, vertex);
    gl_.attachShader(program, fragment);
    gl_.linkProgram(program);
  }
  // The program keeps what it was linked from; the shaders are not needed on their own.
  gl_.deleteShader(vertex);
  gl_.deleteShader(fragment);
  if (program == 0) {
    *log = "the driver made no program";
    return false;
  }
  GLint linked = 0;
  gl_.getProgramiv(program, LINK_STATUS, &linked);
  if (linked == 0) {
    *log = "linking: " + ProgramLog(gl_, program);
    gl_.deleteProgram(program);
    return false;
  }
  program_ = program;
  return true;
}

void ShaderProgram::Release() {
  if (program_ != 0) {
    gl_.deleteProgram(program_);
    program_ = 0;
  }
}

void ShaderProgram::Use() const {
  if (program_ != 0) {
    gl_.useProgram(program_);
  }
}

void ShaderProgram::UseNone() const {
  if (program_ != 0) {
    gl_.useProgram(0);
  }
}

void ShaderProgram::SetInteger(const char* name, int32_t value) const {
  const GLint location = gl_.getUniformLocation(program_, name);
  if (location >= 0) {
    gl_.uniform1i(location, value);
  }
}
