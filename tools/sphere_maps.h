// The two built-in sphere maps, drawn as mirrored balls reflecting an environment: 256 x 256 RGB
// pictures, bottom row first, the same bytes on every build.
#pragma once

class Image;

constexpr int SPHERE_MAP_SIZE = 256;

// A polished chrome ball in a studio: a bright horizon between a pale sky with soft lights and a
// dark floor.
bool DrawChromify(Image* image);

// A mirrored ball under a blue sky with soft clouds.
bool DrawSky(Image* image);
