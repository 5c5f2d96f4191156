// The TEX tool: draws the built-in pictures into TEX files, exports any TEX file to PNG so it can
// be looked at, and turns TEX files into the C++ table of builds without a resource section.
//
//   tex_tool chromify OUT.tex
//   tex_tool sky OUT.tex
//   tex_tool atlas FONT.ttf OUT.tex
//   tex_tool png IN.tex OUT.png
//   tex_tool table OUT.cpp LiteralName=IN.tex...
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "glyph_atlas.h"
#include "image/image.h"
#include "sphere_maps.h"
#include "tex_file.h"

namespace {

int Usage() {
  std::fputs("usage: tex_tool chromify|sky OUT.tex\n"
             "       tex_tool atlas FONT.ttf OUT.tex\n"
             "       tex_tool png IN.tex OUT.png\n"
             "       tex_tool table OUT.cpp LiteralName=IN.tex...\n",
             stderr);
  return 2;
}

int Fail(const std::string& why) {
  std::fprintf(stderr, "tex_tool: %s\n", why.c_str());
  return 1;
}

int WriteTex(Image& image, const std::string& path) {
  const std::vector<unsigned char> tex = PackTex(image);
  if (tex.empty())
    return Fail("cannot pack the picture for " + path);
  return WriteFileBytes(path, tex) ? 0 : Fail("cannot write " + path);
}

int ExportPng(const std::string& texPath, const std::string& pngPath) {
  std::vector<unsigned char> tex;
  if (!ReadFileBytes(texPath, &tex))
    return Fail("cannot read " + texPath);
  Image image;
  if (Failed(image.LoadPacked(tex.data(), static_cast<int32_t>(tex.size())))) {
    return Fail(texPath + " is not a TEX picture");
  }
  return WriteFileBytes(pngPath, EncodePng(image)) ? 0 : Fail("cannot write " + pngPath);
}

int WriteTable(const std::string& sourcePath, int count, char** specs) {
  std::vector<TableEntry> entries;
  for (int k = 0; k < count; ++k) {
    const char* equals = std::strchr(specs[k], '=');
    if (equals == nullptr)
      return Usage();
    TableEntry entry{std::string(specs[k], static_cast<size_t>(equals - specs[k])), {}};
    if (!ReadFileBytes(equals + 1, &entry.bytes))
      return Fail(std::string("cannot read ") + (equals + 1));
    entries.push_back(std::move(entry));
  }
  const std::string source = ResourceTableSource(entries);
  // Rewrite only on change, so that a rebuild of the tool recompiles nothing.
  std::vector<unsigned char> old;
  if (ReadFileBytes(sourcePath, &old) && std::string(old.begin(), old.end()) == source)
    return 0;
  return WriteFileBytes(sourcePath, std::vector<unsigned char>(source.begin(), source.end()))
             ? 0
             : Fail("cannot write " + sourcePath);
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 3)
    return Usage();
  const std::string command = argv[1];
  Image image;
  if ((command == "chromify" || command == "sky") && argc == 3) {
    const bool drawn = command == "chromify" ? DrawChromify(&image) : DrawSky(&image);
    return drawn ? WriteTex(image, argv[2]) : Fail("cannot draw " + command);
  }
  if (command == "atlas" && argc == 4) {
    return DrawGlyphAtlas(argv[2], &image) ? WriteTex(image, argv[3]) : 1;
  }
  if (command == "png" && argc == 4)
    return ExportPng(argv[2], argv[3]);
  if (command == "table" && argc >= 4)
    return WriteTable(argv[2], argc - 3, argv + 3);
  return Usage();
}
