// The per-pixel sphere map of the chrome and sky backgrounds. The vertex shader lights each vertex
// with light 0 and the material exactly as the fixed pipeline does (the colour array, or the
// current colour, as ambient and diffuse colour), so the highlight and the tint stay where they
// were; only the texture coordinates move from the vertices to the pixels.
#include "liquid/smooth_reflection.h"

#include <string>

#include "image/texture_manager.h"

namespace {

// Eye-space direction and normal go to the fragments; the lit colour is the fixed pipeline's:
// emission + scene ambient + light ambient + diffuse + specular, with the half vector of a viewer
// at infinity (GL_LIGHT_MODEL_LOCAL_VIEWER is off), clamped, the alpha the diffuse colour's.
constexpr char VERTEX_SHADER[] = R"(#version 110
varying vec3 eyeDirection;
varying vec3 eyeNormal;
void main() {
  vec4 position = gl_ModelViewMatrix * gl_Vertex;
  vec3 normal = normalize(gl_NormalMatrix * gl_Normal);
  vec4 light = gl_LightSource[0].position;
  vec3 toLight = normalize(light.xyz - position.xyz * light.w);
  float diffuse = dot(normal, toLight);
  vec3 halfway = normalize(toLight + vec3(0.0, 0.0, 1.0));
  float specular = 0.0;
  if (diffuse > 0.0) {
    specular = pow(max(dot(normal, halfway), 0.0), gl_FrontMaterial.shininess);
  }
  vec4 lit = gl_FrontMaterial.emission + gl_LightModel.ambient * gl_Color +
             gl_LightSource[0].ambient * gl_Color +
             max(diffuse, 0.0) * gl_LightSource[0].diffuse * gl_Color +
             specular * gl_LightSource[0].specular * gl_FrontMaterial.specular;
  gl_FrontColor = vec4(clamp(lit.rgb, 0.0, 1.0), gl_Color.a);
  eyeDirection = normalize(position.xyz);
  eyeNormal = normal;
  gl_Position = ftransform();
}
)";

// The fixed pipeline's GL_SPHERE_MAP for each pixel: r, the eye vector reflected about the
// normal; m = 2 sqrt(rx^2 + ry^2 + (rz + 1)^2); (s, t) = (rx / m + 1/2, ry / m + 1/2); the texel
// modulated by the lit colour (GL_MODULATE). The normal is made unit again at each pixel, where
// the vertices' normals differ most; the eye vector turns by a fraction of a degree across a cell
// at the camera's distance, so its interpolation stays unit to about 1e-4. The texture matrix is
// left out: it is the identity for the built-in sphere maps (only the desktop is windowed).
constexpr char FRAGMENT_SHADER[] = R"(#version 110
uniform sampler2D reflected;
varying vec3 eyeDirection;
varying vec3 eyeNormal;
void main() {
  vec3 r = reflect(eyeDirection, normalize(eyeNormal));
  vec3 p = vec3(r.xy, r.z + 1.0);
  vec2 st = r.xy * (0.5 * inversesqrt(max(dot(p, p), 1e-12))) + 0.5;
  gl_FragColor = gl_Color * texture2D(reflected, st);
}
)";

constexpr char SAMPLER[] = "reflected";
// Of the driver's message the log keeps this much, so that its line stays whole in the log's
// buffer.
constexpr size_t LOGGED_MESSAGE_LENGTH = 600;

// The driver's message as one line: its line breaks as spaces, no space at either end, cut to
// LOGGED_MESSAGE_LENGTH.
std::string OneLine(const std::string& message) {
  std::string line;
  for (char c : message) {
    const bool space = c == '\n' || c == '\r' || c == '\t' || c == ' ';
    if (space && (line.empty() || line.back() == ' ')) {
      continue;
    }
    line.push_back(space ? ' ' : c);
  }
  while (!line.empty() && line.back() == ' ') {
    line.pop_back();
  }
  return line.substr(0, LOGGED_MESSAGE_LENGTH);
}

} // namespace

ReflectionShaders SmoothReflectionShaders() {
  return ReflectionShaders{VERTEX_SHADER, FRAGMENT_SHADER};
}

bool SmoothReflection::Start(bool wanted, const ReflectionShaders& shaders) {
  program_.Release();
  if (!wanted) {
    return false;
  }
  ShaderFunctions functions;
  if (!LoadShaderFunctions(&functions)) {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    DebugLog("Smooth reflections: the driver offers no OpenGL 2.0 (it reports %s); the "
             "reflections are drawn as before\n",
             version != nullptr ? version : "no version");
    return false;
  }
  std::string log;
  if (!program_.Build(functions, shaders.vertex, shaders.fragment, &log)) {
    DebugLog("Smooth reflections: the shaders did not build (%s); the reflections are drawn as "
             "before\n",
             OneLine(log).c_str());
    return false;
  }
  program_.Use();
  program_.SetInteger(SAMPLER, 0);
  program_.UseNone();
  return true;
}

void SmoothReflection::Stop() {
  program_.Release();
}

void SmoothReflection::Begin() const {
  program_.Use();
}

void SmoothReflection::End() const {
  program_.UseNone();
}
