// The drawing of the liquid surface in fixed-function OpenGL 1.1.
#include "liquid/renderer.h"

#include <cstring>

#include "common/opengl.h"
#include "gl/gl_context.h"
#include "liquid/effect_settings.h"

namespace {

constexpr int32_t MARKER_OFFSET_FROM_END = 6;
constexpr double FIELD_OF_VIEW = 90.0;
// The aspect ratio is fixed whatever the window's shape; the single-precision value is intended.
constexpr float ASPECT_RATIO = 1.33f;
constexpr double NEAR_PLANE = 10.0;
constexpr double FAR_PLANE = 1000.0;
constexpr GLfloat SHININESS = 50.0f;
constexpr char COMPILED_VERTEX_ARRAY[] = "GL_EXT_compiled_vertex_array";
constexpr char SOFTWARE_RENDERER[] = "llvmpipe";
// A texture of 24 MiB: over half of the software renderer's largest scene (36 MiB), and under the
// 32 MiB up to which the C library lets a freed block raise its thresholds.
constexpr GLsizei SCENE_MEMORY_TEXTURE_WIDTH = 2048;
constexpr GLsizei SCENE_MEMORY_TEXTURE_HEIGHT = 3072;

void SetLight() {
  const GLfloat position[] = {0, 0, 1, 1};
  const GLfloat ambient[] = {0.1f, 0.1f, 0.1f, 1};
  const GLfloat diffuse[] = {1, 1, 1, 1};
  const GLfloat specular[] = {1, 1, 1, 1};
  glLightfv(GL_LIGHT0, GL_POSITION, position);
  glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
  glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
}

// Colour material makes the current colour (white, or the tint of each vertex) the material's
// ambient and diffuse colour. Enabling it should copy the current colour in at once, but Mesa
// (22.3, also under Wine) lets ambient and diffuse values given before it outlast that copy and
// lights the untinted surface with them. So they are given as the white the current colour puts
// there, and the surface no longer depends on the driver's order.
void SetMaterial() {
  const GLfloat ambientAndDiffuse[] = {1, 1, 1, 1};
  const GLfloat specular[] = {1, 1, 1, 1};
  const GLfloat emission[] = {0, 0, 0, 1};
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, ambientAndDiffuse);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, SHININESS);
  glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, emission);
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  glEnable(GL_COLOR_MATERIAL);
  glColor4f(1, 1, 1, 1);
}

void SetPerspective(float aspectScale) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(FIELD_OF_VIEW, ASPECT_RATIO * aspectScale, NEAR_PLANE, FAR_PLANE);
  glMatrixMode(GL_MODELVIEW);
}

void SetProjection(int32_t width, int32_t height) {
  SetViewport(width, height);
  SetPerspective(1.0f);
  glLoadIdentity();
}

void SetColorArray(const LiquidGrid& grid, bool enabled) {
  if (enabled) {
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(3, GL_FLOAT, 0, grid.colors);
  } else {
    glDisableClientState(GL_COLOR_ARRAY);
  }
}

void SetSurfaceArrays(const LiquidGrid& grid) {
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glTexCoordPointer(3, GL_FLOAT, 0, grid.texCoords);
  glNormalPointer(GL_FLOAT, 0, grid.vertexNormals);
  glVertexPointer(3, GL_FLOAT, 0, grid.positions);
  glColor4f(1, 1, 1, 1);
}

} // namespace

bool IsSphereMapPath(const char* path, const char* marker) {
  if (path == nullptr || marker == nullptr) {
    return false;
  }
  const size_t length = std::strlen(path);
  if (length <= static_cast<size_t>(MARKER_OFFSET_FROM_END) || std::strlen(marker) < 2) {
    return false;
  }
  return std::strncmp(path + length - MARKER_OFFSET_FROM_END, marker, 2) == 0;
}

SurfaceTexturing ChooseTexturing(int32_t textureMode, const char* customImagePath,
                                 const char* sphereMapMarker) {
  SurfaceTexturing texturing;
  switch (textureMode) {
  case TextureDesktop:
    break;
  case TextureChromify:
  case TextureSky:
    texturing.sphereMapped = true;
    break;
  case TextureCustom:
    texturing.sphereMapped = IsSphereMapPath(customImagePath, sphereMapMarker);
    break;
  default:
    texturing.textured = false;
    break;
  }
  return texturing;
}

bool HasGLExtension(const char* extensions, const char* name) {
  const size_t length = std::strlen(name);
  if (extensions == nullptr || length == 0) {
    return false;
  }
  for (const char* at = std::strstr(extensions, name); at != nullptr;
       at = std::strstr(at + 1, name)) {
    const bool startsWord = at == extensions || at[-1] == ' ';
    const bool endsWord = at[length] == ' ' || at[length] == '\0';
    if (startsWord && endsWord) {
      return true;
    }
  }
  return false;
}

ArrayLocking FindArrayLocking() {
  const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  if (!HasGLExtension(extensions, COMPILED_VERTEX_ARRAY)) {
    return ArrayLocking{};
  }
  ArrayLocking found;
  found.lock = reinterpret_cast<ArrayLocking::LockFunction>(GLFunctionAddress("glLockArraysEXT"));
  found.unlock =
      reinterpret_cast<ArrayLocking::UnlockFunction>(GLFunctionAddress("glUnlockArraysEXT"));
  return found.lock != nullptr && found.unlock != nullptr ? found : ArrayLocking{};
}

// Mesa's llvmpipe bins a large surface into scenes of up to 36 MiB each, which it frees and
// allocates again for the next one. The C library of Linux gives memory freed at the top of its
// heap back to the system once more than its trim threshold lies there, 128 KiB at first: a
// 640 x 480 surface then faulted some 70 MiB back in every frame and drew 40 % fewer frames.
// Freeing a block the library had mapped on its own raises that threshold to twice the block's
// size (mallopt(3)), and llvmpipe keeps textures in such blocks: one texture of 24 MiB (any size
// will do for llvmpipe), made and deleted, keeps the scenes for the rest of the process. Other
// drivers are left alone.
void KeepSceneMemoryBetweenFrames() {
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (renderer == nullptr || std::strstr(renderer, SOFTWARE_RENDERER) == nullptr) {
    return;
  }
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // Without mipmaps the driver allocates level 0 alone, in one block of the size above.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, SCENE_MEMORY_TEXTURE_WIDTH, SCENE_MEMORY_TEXTURE_HEIGHT,
               0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
  glDeleteTextures(1, &texture);
  // A driver short of memory for it says so once; that is no fault of the drawing.
  glGetError();
}

void SetViewport(int32_t width, int32_t height) {
  glViewport(0, 0, width, height);
}

void SetSurfaceView(int32_t x, int32_t y, int32_t width, int32_t height, float aspectScale) {
  glViewport(x, y, width, height);
  SetPerspective(aspectScale);
}

void SetTextureWindow(float left, float bottom, float width, float height) {
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  if (left != 0.0f || bottom != 0.0f || width != 1.0f || height != 1.0f) {
    glTranslatef(left, bottom, 0);
    glScalef(width, height, 1);
  }
  glMatrixMode(GL_MODELVIEW);
}

void SetTextureGeneration(bool enabled) {
  if (enabled) {
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
  } else {
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
  }
}

void SetSurfaceTextured(bool textured) {
  if (textured) {
    glEnable(GL_TEXTURE_2D);
  } else {
    glDisable(GL_TEXTURE_2D);
  }
}

void SetOpaqueWhite() {
  glColor4f(1, 1, 1, 1);
}

void SetFixedSceneState(int32_t width, int32_t height) {
  glEnable(GL_NORMALIZE);
  SetLight();
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  SetProjection(width, height);
  glShadeModel(GL_SMOOTH);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
  glDisable(GL_ALPHA_TEST);
  SetMaterial();
}

SurfacePose PoseOf(const MovementState& movement) {
  SurfacePose pose;
  pose.rotateX = movement.rotateX;
  pose.rotateY = movement.rotateY;
  pose.rotateZ = movement.rotateZ;
  pose.scale = movement.scale;
  pose.translateX = movement.translation.x;
  pose.translateY = movement.translation.y;
  pose.translateZ = movement.translation.z;
  return pose;
}

void BeginSurfaceFrame(const SurfacePose& pose) {
  ClearFrame();
  SetSurfacePose(pose);
}

void ClearFrame() {
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void SetSurfacePose(const SurfacePose& pose) {
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(pose.translateX, pose.translateY, pose.translateZ);
  glRotatef(pose.rotateX, 1, 0, 0);
  glRotatef(pose.rotateY, 0, 1, 0);
  glRotatef(pose.rotateZ, 0, 0, 1);
  glScalef(pose.scale, pose.scale, pose.scale);
  glTranslatef(-WORLD_WIDTH / 2, -WORLD_HEIGHT / 2, 0);
}

void DrawLiquidSurface(const LiquidGrid& grid, const ArrayLocking& arrayLocking, bool sphereMapped,
                       bool colorTweakEnabled, const SmoothReflection* smoothReflection) {
  if (grid.positions == nullptr || grid.triangleIndices == nullptr) {
    return;
  }
  const bool smooth = sphereMapped && smoothReflection != nullptr && smoothReflection->Active();
  SetTextureGeneration(sphereMapped && !smooth);
  SetColorArray(grid, colorTweakEnabled);
  glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
  glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
  SetSurfaceArrays(grid);
  // A texture upload leaves GL_DECAL behind; the light and the tint must show on the picture.
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  if (arrayLocking.lock != nullptr) {
    arrayLocking.lock(0, grid.vertexCount);
  }
  if (smooth) {
    smoothReflection->Begin();
  }
  glDrawElements(GL_TRIANGLES, grid.triangleIndexCount, GL_UNSIGNED_INT, grid.triangleIndices);
  if (smooth) {
    smoothReflection->End();
  }
  if (arrayLocking.lock != nullptr) {
    arrayLocking.unlock();
  }
  SetTextureGeneration(false);
}
