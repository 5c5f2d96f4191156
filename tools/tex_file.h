// Files of the TEX tool: TEX resources written through Image::Serialize and zlib, PNG exports of
// them, and the C++ table of the built-in pictures for builds without a resource section.
#pragma once

#include <string>
#include <vector>

class Image;

// Header length 8, version 1, compression 1, reserved 0xCC, the inflated length, then the
// serialised image as one zlib stream; a picture without a name is stored without its name
// block. Empty when the image cannot serialise itself.
std::vector<unsigned char> PackTex(Image& image);

bool WriteFileBytes(const std::string& path, const std::vector<unsigned char>& bytes);
bool ReadFileBytes(const std::string& path, std::vector<unsigned char>* bytes);

// An RGB or RGBA PNG of the picture, top row first as PNG wants it.
std::vector<unsigned char> EncodePng(const Image& image);

// One entry of the generated table: the literal naming the resource and its TEX bytes.
struct TableEntry {
  std::string literalName;
  std::vector<unsigned char> bytes;
};

// C++ source defining BUILT_IN_RESOURCES (image/builtin_resources.h) for these entries.
std::string ResourceTableSource(const std::vector<TableEntry>& entries);
