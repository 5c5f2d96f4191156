// The liquid effect's settings: held by the effect's state, persisted by the settings store at
// indexes 100 to 126, edited by the liquid page and read by the simulation and the renderer.
#pragma once

#include <cstdint>

constexpr int32_t CUSTOM_IMAGE_PATH_SIZE = 260;

// textureMode values.
enum TextureMode : int32_t {
  TextureDesktop = 0,
  TextureChromify = 1,
  TextureSky = 2,
  TextureWhite = 3,
  TextureCustom = 4,
};

struct EffectSettings {
  int32_t movementEnabled = 1;
  int32_t maxDrips = 3;
  int32_t colorTweakEnabled = 1;
  int32_t spareEffect3 = 0;    // stored but unused here; kept for other versions, which read it
  int32_t minColor = 0x000000; // 0x00BBGGRR
  int32_t maxColor = 0xFFFFFF;
  int32_t spareEffect6 = 1; // stored but unused here; kept for other versions, which read it
  int32_t textureMode = TextureChromify;
  int32_t gridColumns = 100; // derived from complexity
  int32_t gridRows = 75;     // derived from gridColumns
  float speedScaling = 0.8f;
  float rotateXAmplitude = 0;
  float rotateXTime = 0;
  float rotateYAmplitude = 0;
  float rotateYTime = 0;
  float rotateZAmplitude = 0;
  float rotateZTime = 0;
  float zoomAmplitude = 7.8f;
  float zoomTime = 0;
  float waveHeight = 5.0f;
  float waveHeightMax = 10.0f; // derived: twice waveHeight
  float complexity = 100.0f;
  char customImagePath[CUSTOM_IMAGE_PATH_SIZE] = {};
  // 1: the chrome and sky reflections are computed for each pixel where the driver can.
  int32_t smoothReflections = 0;
  // Vertices of the grid the effect builds.
  int32_t vertexCount = 7500;
};
