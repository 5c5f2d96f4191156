// Sphere maps as OpenGL's sphere-map texture generation reads them: the texel at (s, t) shows
// what a mirrored ball, seen from far along +z, reflects at the disk point (2s - 1, 2t - 1).
// Every texel averages 4 x 4 samples and is dithered, so edges are smooth and gradients show no
// bands; the dither is a hash of the texel position, so the output never varies.
#include "sphere_maps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>

#include "image/image.h"

namespace {

constexpr int SUPERSAMPLES = 4;
constexpr float PI = 3.14159265358979f;

struct Colour {
  float r, g, b;
};

Colour operator+(Colour a, Colour b) {
  return {a.r + b.r, a.g + b.g, a.b + b.b};
}
Colour operator*(Colour a, float k) {
  return {a.r * k, a.g * k, a.b * k};
}

Colour Mix(Colour a, Colour b, float t) {
  return a * (1 - t) + b * t;
}

struct Direction {
  float x, y, z;
};

float Clamp01(float v) {
  return std::min(1.0f, std::max(0.0f, v));
}

float SmoothStep(float edge0, float edge1, float v) {
  const float t = Clamp01((v - edge0) / (edge1 - edge0));
  return t * t * (3 - 2 * t);
}

uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
  h ^= h >> 13;
  h *= 0x5BD1E995u;
  h ^= h >> 15;
  return h;
}

// A hash in [0, 1).
float Unit(uint32_t h) {
  return static_cast<float>(h >> 8) / 16777216.0f;
}

// Smooth value noise on the integer lattice, quintic interpolation.
float ValueNoise(float x, float y, uint32_t seed) {
  const float fx = std::floor(x);
  const float fy = std::floor(y);
  const auto ix = static_cast<uint32_t>(static_cast<int32_t>(fx));
  const auto iy = static_cast<uint32_t>(static_cast<int32_t>(fy));
  auto fade = [](float t) { return t * t * t * (t * (t * 6 - 15) + 10); };
  const float tx = fade(x - fx);
  const float ty = fade(y - fy);
  const float a = Unit(Hash(ix, iy, seed));
  const float b = Unit(Hash(ix + 1, iy, seed));
  const float c = Unit(Hash(ix, iy + 1, seed));
  const float d = Unit(Hash(ix + 1, iy + 1, seed));
  return (a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty;
}

float FractalNoise(float x, float y, int octaves, uint32_t seed) {
  float sum = 0;
  float amplitude = 0.5f;
  float total = 0;
  for (int k = 0; k < octaves; ++k) {
    sum += amplitude * ValueNoise(x, y, seed + static_cast<uint32_t>(k));
    total += amplitude;
    // Rotate each octave a little so the lattice never lines up.
    const float rx = 1.6f * x + 1.2f * y;
    const float ry = -1.2f * x + 1.6f * y;
    x = rx + 17.3f;
    y = ry + 5.9f;
    amplitude *= 0.5f;
  }
  return sum / total;
}

// The direction a ball's point (x, y) on the unit disk reflects a view along -z into. Points
// outside the disk take the rim's direction, straight away from the viewer, so the border the
// texture filter reaches continues the rim.
Direction ReflectedDirection(float x, float y) {
  const float rr = x * x + y * y;
  if (rr >= 1)
    return {0, 0, -1};
  const float nz = std::sqrt(1 - rr);
  return {2 * nz * x, 2 * nz * y, 2 * nz * nz - 1};
}

uint8_t ToByte(float value, float dither) {
  const float scaled = Clamp01(value) * 255.0f + dither;
  return static_cast<uint8_t>(std::min(255.0f, std::max(0.0f, std::floor(scaled + 0.5f))));
}

using Environment = std::function<Colour(const Direction&)>;

bool DrawSphereMap(Image* image, const Environment& environment, uint32_t ditherSeed) {
  const int size = SPHERE_MAP_SIZE;
  auto* pixels = new uint8_t[static_cast<size_t>(size) * size * 3];
  uint8_t* out = pixels;
  for (int j = 0; j < size; ++j) {
    for (int i = 0; i < size; ++i) {
      Colour sum = {0, 0, 0};
      for (int sy = 0; sy < SUPERSAMPLES; ++sy) {
        for (int sx = 0; sx < SUPERSAMPLES; ++sx) {
          const float s = (static_cast<float>(i) + (sx + 0.5f) / SUPERSAMPLES) / size;
          const float t = (static_cast<float>(j) + (sy + 0.5f) / SUPERSAMPLES) / size;
          sum = sum + environment(ReflectedDirection(2 * s - 1, 2 * t - 1));
        }
      }
      const Colour colour = sum * (1.0f / (SUPERSAMPLES * SUPERSAMPLES));
      // Triangular dither of one step, from two hashes.
      const auto x = static_cast<uint32_t>(i);
      const auto y = static_cast<uint32_t>(j);
      const float dither = Unit(Hash(x, y, ditherSeed)) - Unit(Hash(x, y, ditherSeed + 1));
      *out++ = ToByte(colour.r, dither);
      *out++ = ToByte(colour.g, dither);
      *out++ = ToByte(colour.b, dither);
    }
  }
  image->ClearPixels();
  image->pixels = pixels;
  image->width = size;
  image->height = size;
  image->channels = 3;
  image->name.Clear();
  return true;
}

// A soft-edged rectangular light at an azimuth and elevation (radians), of half sizes w and h.
float SoftBox(float azimuth, float elevation, float centreAzimuth, float centreElevation, float w,
              float h, float softness) {
  const float ax = std::fabs(azimuth - centreAzimuth) - w;
  const float ay = std::fabs(elevation - centreElevation) - h;
  return (1 - SmoothStep(0, softness, ax)) * (1 - SmoothStep(0, softness, ay));
}

Colour Studio(const Direction& d) {
  const float elevation = std::asin(std::max(-1.0f, std::min(1.0f, d.y)));
  const float azimuth = std::atan2(d.x, d.z);
  const Colour horizonLight = {1.0f, 0.99f, 0.96f};
  const Colour skyHigh = {0.36f, 0.46f, 0.60f};
  const Colour floorNear = {0.08f, 0.075f, 0.07f};
  const Colour floorFar = {0.40f, 0.38f, 0.35f};
  // The sky brightens toward the horizon, fast in the last few degrees.
  const float height = Clamp01(elevation / (PI / 2));
  Colour sky = Mix(horizonLight, skyHigh, std::pow(height, 0.45f));
  const float lights = SoftBox(azimuth, elevation, -0.75f, 0.55f, 0.30f, 0.16f, 0.10f) +
                       0.85f * SoftBox(azimuth, elevation, 0.95f, 0.42f, 0.18f, 0.22f, 0.10f) +
                       0.6f * SoftBox(azimuth, elevation, 0.0f, 1.25f, 0.9f, 0.10f, 0.15f);
  sky = Mix(sky, {1.0f, 1.0f, 1.0f}, Clamp01(lights));
  // The floor is darkest at the horizon, where it meets the bright line, and lighter below.
  const float depth = Clamp01(-elevation / (PI / 2));
  Colour ground = Mix(floorNear, floorFar, std::pow(depth, 0.6f));
  ground = ground + Colour{0.25f, 0.24f, 0.22f} * (0.5f * (1 - SmoothStep(0.0f, 0.05f, depth)));
  const float skyShare = SmoothStep(-0.012f, 0.012f, elevation);
  return Mix(ground, sky, skyShare);
}

// The sky frame is tilted so that the view back toward the viewer, the middle of the map that a
// calm surface shows, looks 35 degrees above the horizon: ripples then mostly show sky and clouds.
constexpr float SKY_TILT = 35.0f * PI / 180.0f;

Colour OpenSky(const Direction& view) {
  const float c = std::cos(SKY_TILT);
  const float s = std::sin(SKY_TILT);
  const Direction d = {view.x, c * view.y + s * view.z, -s * view.y + c * view.z};
  const float elevation = std::asin(std::max(-1.0f, std::min(1.0f, d.y)));
  const Colour zenith = {0.12f, 0.33f, 0.76f};
  const Colour horizon = {0.74f, 0.86f, 0.97f};
  const Colour seaNear = {0.56f, 0.68f, 0.80f};
  const Colour seaFar = {0.22f, 0.36f, 0.56f};
  const float height = Clamp01(elevation / (PI / 2));
  Colour sky = Mix(horizon, zenith, std::pow(height, 0.5f));
  // A soft sun high behind the viewer's left shoulder.
  const Direction sun = {-0.45f, 0.72f, 0.53f};
  const float toSun = d.x * sun.x + d.y * sun.y + d.z * sun.z;
  const float glow = std::pow(Clamp01(toSun), 24.0f) * 0.45f + std::pow(Clamp01(toSun), 600.0f);
  sky = Mix(sky, {1.0f, 0.98f, 0.92f}, Clamp01(glow));
  // Clouds on a plane above the viewer, fading into the haze toward the horizon.
  const float lift = std::max(d.y, 0.0f) + 0.15f;
  const float px = d.x / lift * 1.1f;
  const float pz = d.z / lift * 1.1f;
  const float cloudiness = FractalNoise(px + 3.1f, pz - 1.7f, 6, 11);
  const float cover = SmoothStep(0.46f, 0.74f, cloudiness) * SmoothStep(0.03f, 0.35f, elevation);
  const float thickness = SmoothStep(0.64f, 0.92f, cloudiness);
  const Colour cloud = Mix({1.0f, 1.0f, 1.0f}, {0.76f, 0.80f, 0.88f}, 0.6f * thickness);
  sky = Mix(sky, cloud, 0.92f * cover);
  // Below the horizon, a calm sea that mirrors the haze and darkens toward the deep.
  const float depth = Clamp01(-elevation / (PI / 2));
  const Colour sea = Mix(seaNear, seaFar, std::pow(depth, 0.45f));
  return Mix(sea, sky, SmoothStep(-0.01f, 0.01f, elevation));
}

} // namespace

bool DrawChromify(Image* image) {
  return DrawSphereMap(image, Studio, 101);
}

bool DrawSky(Image* image) {
  return DrawSphereMap(image, OpenSky, 202);
}
