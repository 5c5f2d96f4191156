// The drawing of the liquid surface in fixed-function OpenGL 1.1: the state that stays fixed for
// a run, the camera transform of a frame, and the grid drawn in one call from the grid's arrays
// and its triangle list (with the smooth reflection's shaders where they run). Acts on the
// current GL context only.
#pragma once

#include <cstdint>

#include "common/opengl.h"
#include "liquid/liquid_grid.h"
#include "liquid/movement.h"
#include "liquid/smooth_reflection.h"

// How the surface is textured in a frame.
struct SurfaceTexturing {
  bool textured = true;      // false: a white, lit surface
  bool sphereMapped = false; // texture coordinates generated from the normals
};

// textureMode 3, and any value outside 0 ... 4, draws untextured; modes 1 and 2 are sphere maps,
// and so is a custom image whose path carries the marker (see IsSphereMapPath).
SurfaceTexturing ChooseTexturing(int32_t textureMode, const char* customImagePath,
                                 const char* sphereMapMarker);

// True when the path is longer than 6 characters and the two characters that start 6 before its
// end equal the first two of the marker ("chrome_sm.png" with the marker "sm").
bool IsSphereMapPath(const char* path, const char* marker);

// Light 0, material, projection, culling and depth test for a width x height drawable.
void SetFixedSceneState(int32_t width, int32_t height);

// The viewport follows a resized drawable; the projection stays as it is.
void SetViewport(int32_t width, int32_t height);

// One surface's part of the drawable: the viewport at x, y (from the bottom-left corner) of
// width x height, and the camera's projection at the usual aspect ratio times aspectScale.
void SetSurfaceView(int32_t x, int32_t y, int32_t width, int32_t height, float aspectScale);

// The part of the bound texture that the surface's texture coordinates 0 ... 1 cover: left,
// bottom, width and height in texture coordinates. (0, 0, 1, 1) is the whole texture.
void SetTextureWindow(float left, float bottom, float width, float height);

// Sphere-mapped texture coordinates generated for what is drawn next, or none.
void SetTextureGeneration(bool enabled);

// The surface pass samples the bound texture, or none for a white, lit surface.
void SetSurfaceTextured(bool textured);

// The current colour for what is drawn next: opaque white.
void SetOpaqueWhite();

// The surface's pose in a frame.
struct SurfacePose {
  float rotateX = 0; // degrees
  float rotateY = 0;
  float rotateZ = 0;
  float scale = 1;
  float translateX = 0;
  float translateY = 0;
  float translateZ = -300;
};

// The pose the movement has reached.
SurfacePose PoseOf(const MovementState& movement);

// Clears the frame and sets the modelview to put the middle of the world plane at the pose.
void BeginSurfaceFrame(const SurfacePose& pose);

// Clears the whole drawable to black, whatever the viewport.
void ClearFrame();

// Sets the modelview to put the middle of the world plane at the pose.
void SetSurfacePose(const SurfacePose& pose);

// True when the space-separated extension list names the extension as a whole word. False for
// a null list.
bool HasGLExtension(const char* extensions, const char* name);

// A context's glLockArraysEXT and glUnlockArraysEXT; both null when it has not both, and the
// surface is then drawn unlocked.
struct ArrayLocking {
  using LockFunction = void(APIENTRY*)(GLint first, GLsizei count);
  using UnlockFunction = void(APIENTRY*)();

  bool Found() const { return lock != nullptr; }

  LockFunction lock = nullptr;
  UnlockFunction unlock = nullptr;
};

// Looks up glLockArraysEXT and glUnlockArraysEXT on the current context when it offers
// GL_EXT_compiled_vertex_array. Call once the context is current.
ArrayLocking FindArrayLocking();

// On Mesa's software renderer, keeps the memory it draws a large surface in from being given back
// to the system and faulted in again every frame. Call once the context is current.
void KeepSceneMemoryBetweenFrames();

// Draws the grid in one call over its triangle list (the arrays locked when the context's locking
// was found), with the bound texture (or none, when GL_TEXTURE_2D is off), with the
// colour array only when tinting is on. A sphere map is reflected for each pixel through
// smoothReflection when it is given and active, else through the fixed pipeline's coordinates.
void DrawLiquidSurface(const LiquidGrid& grid, const ArrayLocking& arrayLocking, bool sphereMapped,
                       bool colorTweakEnabled, const SmoothReflection* smoothReflection = nullptr);
