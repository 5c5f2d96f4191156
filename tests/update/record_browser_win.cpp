// A stand-in web browser for the tests: waits for the milliseconds of its second argument, so
// that a caller waiting for it can be told from one that is not, then writes its whole command
// line into the file named by its first argument.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

constexpr DWORD LINGER_MS = 500;

} // namespace

int main(int argc, char** argv) {
  if (argc < 3)
    return 1;
  Sleep(static_cast<DWORD>(std::strtoul(argv[2], nullptr, 10)));
  const std::string partial = std::string(argv[1]) + ".part";
  FILE* out = std::fopen(partial.c_str(), "wb");
  if (!out)
    return 1;
  std::fputs(GetCommandLineA(), out);
  std::fclose(out);
  // Renamed into place, so that a reader never sees half a line.
  return MoveFileA(partial.c_str(), argv[1]) ? 0 : 1;
}
