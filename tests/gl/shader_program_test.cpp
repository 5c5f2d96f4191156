// The OpenGL 2.0 gate of the shader programs: which version texts pass, and that a lookup
// missing any call leaves no call behind.
#include "gl/shader_program.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(GLVersion, OnlyTwoPointZeroAndLaterPass) {
  const struct {
    const char* text;
    bool atLeast20;
  } cases[] = {
      {"1.1 Mesa 22.3.6", false},
      {"1.1.0", false},
      {"1.5.0 NVIDIA", false},
      {"2.0", true},
      {"2.1 Mesa 22.3.6", true},
      {"3.0.0 - Build 8.15.10.2900", true},
      {"4.5 (Compatibility Profile) Mesa 22.3.6", true},
      {"10.0", true},
      {"OpenGL ES 3.2 Mesa 22.3.6", false},
      {"", false},
      {"version 2.1", false},
      {nullptr, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GLVersionAtLeast(c.text, 2, 0), c.atLeast20) << (c.text ? c.text : "null");
  EXPECT_TRUE(GLVersionAtLeast("2.1", 2, 1));
  EXPECT_FALSE(GLVersionAtLeast("2.0", 2, 1));
  EXPECT_FALSE(GLVersionAtLeast("1.9", 2, 0));
}

// A stand-in for the platform's lookup: any name gives a distinct non-null address, except the
// one named missing.
const char* missing = nullptr;
char addresses[64];
void* StubLookup(const char* name) {
  if (missing != nullptr && std::strcmp(name, missing) == 0)
    return nullptr;
  return &addresses[std::strlen(name) % sizeof addresses];
}

bool AllNull(const ShaderFunctions& f) {
  return f.createShader == nullptr && f.shaderSource == nullptr && f.compileShader == nullptr &&
         f.getShaderiv == nullptr && f.getShaderInfoLog == nullptr && f.deleteShader == nullptr &&
         f.createProgram == nullptr && f.attachShader == nullptr && f.linkProgram == nullptr &&
         f.getProgramiv == nullptr && f.getProgramInfoLog == nullptr &&
         f.deleteProgram == nullptr && f.useProgram == nullptr && f.getUniformLocation == nullptr &&
         f.uniform1i == nullptr;
}

TEST(ShaderFunctionsLoad, NeedsTwoPointZeroAndEveryCall) {
  ShaderFunctions functions;
  missing = nullptr;
  ASSERT_TRUE(LoadShaderFunctions("2.1 Mesa", StubLookup, &functions));
  EXPECT_NE(functions.uniform1i, nullptr);
  EXPECT_NE(functions.createShader, nullptr);

  // A driver of OpenGL 1.1 that still answers for the names is not trusted with them.
  EXPECT_FALSE(LoadShaderFunctions("1.1 Mesa 22.3.6", StubLookup, &functions));
  EXPECT_TRUE(AllNull(functions));

  for (const char* name : {"glCreateShader", "glLinkProgram", "glUniform1i"}) {
    missing = name;
    ASSERT_TRUE(LoadShaderFunctions("2.1 Mesa", StubLookup, &functions) == false) << name;
    EXPECT_TRUE(AllNull(functions)) << name;
  }
  missing = nullptr;
}

} // namespace
