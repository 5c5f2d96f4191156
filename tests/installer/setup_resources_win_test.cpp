// The resources Windows reads from the built files: the saver's name for the screen saver list,
// and the version and icon the saver and its setup program share.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "resource.h"
#include "support/short_path_win.h"
#include "version_win.h"

namespace {

constexpr char SAVER_FILE[] = MENISCUS_SAVER_FILE;
constexpr char SETUP_FILE[] = MENISCUS_SETUP_FILE;
constexpr int NAME_BUFFER_SIZE = 256;

// The path in its long form ("\\?\Z:\..."), which has no MAX_PATH limit: the build tree may
// lie deeper than that.
std::wstring LongForm(const char* path) {
  std::wstring wide = L"\\\\?\\";
  for (const char* c = path; *c; ++c)
    wide += *c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(*c));
  return wide;
}

// Owns a module loaded for its resources only, from a copy in a short folder: a loaded module's
// path must fit MAX_PATH.
class ResourceModule {
public:
  explicit ResourceModule(const char* path) {
    const char* name = std::strrchr(path, '/');
    copy_ = ShortFolder() + "\\" + (name ? name + 1 : path);
    const std::wstring copy(copy_.begin(), copy_.end());
    if (CopyFileW(LongForm(path).c_str(), copy.c_str(), FALSE))
      module_ = LoadLibraryExA(copy_.c_str(), nullptr,
                               LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  }
  ResourceModule(const ResourceModule&) = delete;
  ResourceModule& operator=(const ResourceModule&) = delete;
  ~ResourceModule() {
    if (module_)
      FreeLibrary(module_);
    DeleteFileA(copy_.c_str());
    // Gone with the last copy; another module may still be loaded from it.
    RemoveDirectoryA(ShortFolder().c_str());
  }
  HMODULE get() const { return module_; }

private:
  std::string copy_;
  HMODULE module_ = nullptr;
};

struct VersionFacts {
  DWORD fileVersionHigh = 0;
  DWORD fileVersionLow = 0;
  DWORD productVersionHigh = 0;
  DWORD productVersionLow = 0;
  std::vector<std::string> texts; // in the order of VERSION_TEXT_NAMES
};

constexpr const char* VERSION_TEXT_NAMES[] = {"ProductName", "ProductVersion", "FileVersion",
                                              "CompanyName", "LegalCopyright"};

// Reads a file's version resource; returns false when it has none.
bool ReadVersion(const char* path, VersionFacts* facts) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(path, &ignored);
  if (size == 0)
    return false;
  std::vector<char> block(size);
  if (!GetFileVersionInfoA(path, 0, size, block.data()))
    return false;
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length) ||
      length < sizeof *fixed)
    return false;
  facts->fileVersionHigh = fixed->dwFileVersionMS;
  facts->fileVersionLow = fixed->dwFileVersionLS;
  facts->productVersionHigh = fixed->dwProductVersionMS;
  facts->productVersionLow = fixed->dwProductVersionLS;
  WORD* translation = nullptr;
  if (!VerQueryValueA(block.data(), "\\VarFileInfo\\Translation",
                      reinterpret_cast<void**>(&translation), &length) ||
      length < 2 * sizeof(WORD))
    return false;
  for (const char* name : VERSION_TEXT_NAMES) {
    char query[NAME_BUFFER_SIZE];
    std::snprintf(query, sizeof query, "\\StringFileInfo\\%04x%04x\\%s", translation[0],
                  translation[1], name);
    char* text = nullptr;
    facts->texts.push_back(
        VerQueryValueA(block.data(), query, reinterpret_cast<void**>(&text), &length) && text
            ? std::string(text)
            : std::string("(missing)"));
  }
  return true;
}

#pragma pack(push, 2)
struct GroupIconEntry {
  BYTE width;
  BYTE height;
  BYTE colorCount;
  BYTE reserved;
  WORD planes;
  WORD bitCount;
  DWORD bytesInRes;
  WORD id;
};
struct GroupIconHeader {
  WORD reserved;
  WORD type;
  WORD count;
};
#pragma pack(pop)

struct IconImage {
  BYTE width;
  BYTE height;
  WORD bitCount;
  std::vector<BYTE> bytes;
};

BOOL CALLBACK TakeFirstName(HMODULE, LPCSTR, LPSTR name, LONG_PTR found) {
  *reinterpret_cast<LPSTR*>(found) = IS_INTRESOURCE(name) ? name : nullptr;
  return FALSE;
}

std::vector<BYTE> ResourceBytes(HMODULE module, LPCSTR name, LPCSTR type) {
  HRSRC found = FindResourceA(module, name, type);
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const BYTE* data = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
  if (!data)
    return {};
  return std::vector<BYTE>(data, data + SizeofResource(module, found));
}

// The images of an icon group; the first group of the module when name is null.
std::vector<IconImage> IconImages(HMODULE module, LPCSTR name) {
  if (!name)
    EnumResourceNamesA(module, RT_GROUP_ICON, TakeFirstName, reinterpret_cast<LONG_PTR>(&name));
  if (!name)
    return {};
  const std::vector<BYTE> group = ResourceBytes(module, name, RT_GROUP_ICON);
  if (group.size() < sizeof(GroupIconHeader))
    return {};
  GroupIconHeader header;
  std::memcpy(&header, group.data(), sizeof header);
  std::vector<IconImage> images;
  for (WORD i = 0; i < header.count; ++i) {
    const size_t offset = sizeof header + i * sizeof(GroupIconEntry);
    if (offset + sizeof(GroupIconEntry) > group.size())
      break;
    GroupIconEntry entry;
    std::memcpy(&entry, group.data() + offset, sizeof entry);
    images.push_back({entry.width, entry.height, entry.bitCount,
                      ResourceBytes(module, MAKEINTRESOURCEA(entry.id), RT_ICON)});
  }
  return images;
}

TEST(SetupResources, StringOneIsTheSaversName) {
  ResourceModule saver(SAVER_FILE);
  ASSERT_NE(saver.get(), nullptr) << SAVER_FILE;
  char name[NAME_BUFFER_SIZE] = {};
  ASSERT_GT(LoadStringA(saver.get(), IDS_DESCRIPTION, name, sizeof name), 0);
  EXPECT_STREQ(name, "Meniscus");
}

TEST(SetupResources, SaverAndSetupShareTheirVersion) {
  VersionFacts saver;
  VersionFacts setup;
  ASSERT_TRUE(ReadVersion(SAVER_FILE, &saver)) << SAVER_FILE;
  ASSERT_TRUE(ReadVersion(SETUP_FILE, &setup)) << SETUP_FILE;
  const DWORD expectedHigh = MAKELONG(MENISCUS_VERSION_MINOR, MENISCUS_VERSION_MAJOR);
  EXPECT_EQ(saver.fileVersionHigh, expectedHigh);
  EXPECT_EQ(saver.productVersionHigh, expectedHigh);
  EXPECT_EQ(setup.fileVersionHigh, saver.fileVersionHigh);
  EXPECT_EQ(setup.fileVersionLow, saver.fileVersionLow);
  EXPECT_EQ(setup.productVersionHigh, saver.productVersionHigh);
  EXPECT_EQ(setup.productVersionLow, saver.productVersionLow);
  for (size_t i = 0; i < std::size(VERSION_TEXT_NAMES); ++i)
    EXPECT_EQ(setup.texts[i], saver.texts[i]) << VERSION_TEXT_NAMES[i];
  EXPECT_EQ(saver.texts[0], "Meniscus");
  EXPECT_EQ(saver.texts[1], MENISCUS_VERSION_TEXT);
  EXPECT_EQ(saver.texts[3], MENISCUS_PUBLISHER);
}

TEST(SetupResources, SetupShowsTheSaversIcon) {
  ResourceModule saver(SAVER_FILE);
  ResourceModule setup(SETUP_FILE);
  ASSERT_NE(saver.get(), nullptr) << SAVER_FILE;
  ASSERT_NE(setup.get(), nullptr) << SETUP_FILE;
  const std::vector<IconImage> saverImages =
      IconImages(saver.get(), MAKEINTRESOURCEA(IDI_MENISCUS));
  const std::vector<IconImage> setupImages = IconImages(setup.get(), nullptr);
  ASSERT_FALSE(saverImages.empty());
  ASSERT_EQ(setupImages.size(), saverImages.size());
  for (const IconImage& image : saverImages) {
    bool matched = false;
    for (const IconImage& other : setupImages)
      matched = matched || (other.width == image.width && other.height == image.height &&
                            other.bitCount == image.bitCount && other.bytes == image.bytes);
    EXPECT_TRUE(matched) << "no identical " << int(image.width) << "x" << int(image.height)
                         << " image in the setup program";
  }
}

} // namespace
