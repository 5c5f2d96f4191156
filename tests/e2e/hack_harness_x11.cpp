// The X11 whole-program tests' helpers: posix_spawn for programs, Xlib for windows and pixels.
#include "hack_harness_x11.h"

#include <X11/Xutil.h>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

int counter = 0;

// Windows of other programs come and go while the tests look at them: a failed request is an
// empty answer, not the end of the test program (as Xlib's own handler would make it).
int IgnoreXError(Display*, XErrorEvent*) {
  return 0;
}

const bool errorsIgnored = (XSetErrorHandler(IgnoreXError), true);

int StatusOf(int waitStatus) {
  if (WIFEXITED(waitStatus)) {
    return WEXITSTATUS(waitStatus);
  }
  return WIFSIGNALED(waitStatus) ? 128 + WTERMSIG(waitStatus) : -1;
}

std::vector<std::string> MergedEnvironment(const std::vector<std::string>& changes) {
  std::vector<std::string> merged;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    const bool replaced = std::any_of(changes.begin(), changes.end(), [&](const std::string& c) {
      return c.compare(0, name.size() + 1, name + "=") == 0;
    });
    if (!replaced) {
      merged.push_back(text);
    }
  }
  for (const std::string& change : changes) {
    if (change.back() != '=') {
      merged.push_back(change);
    }
  }
  return merged;
}

} // namespace

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && Running()) {
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  if (!outputPath_.empty()) {
    unlink(outputPath_.c_str());
  }
}

bool ChildProcess::Start(const std::vector<std::string>& argv,
                         const std::vector<std::string>& environment) {
  outputPath_ = "child_output_" + std::to_string(getpid()) + "_" + std::to_string(++counter);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outputPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  std::vector<char*> args;
  for (const std::string& arg : argv) {
    args.push_back(const_cast<char*>(arg.c_str()));
  }
  args.push_back(nullptr);
  const std::vector<std::string> merged = MergedEnvironment(environment);
  std::vector<char*> env;
  for (const std::string& entry : merged) {
    env.push_back(const_cast<char*>(entry.c_str()));
  }
  env.push_back(nullptr);
  const int failed = posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) {
    pid_ = -1;
    return false;
  }
  return true;
}

bool ChildProcess::WaitForExit(double seconds, int* status) {
  if (pid_ <= 0) {
    return false;
  }
  int waitStatus = 0;
  const bool ended = WaitUntil(
      [&] {
        const pid_t done = waitpid(pid_, &waitStatus, WNOHANG);
        return done == pid_;
      },
      seconds);
  if (ended) {
    *status = StatusOf(waitStatus);
    pid_ = -1;
  }
  return ended;
}

void ChildProcess::Signal(int signal) const {
  if (pid_ > 0) {
    kill(pid_, signal);
  }
}

bool ChildProcess::Running() {
  if (pid_ <= 0) {
    return false;
  }
  int waitStatus = 0;
  if (waitpid(pid_, &waitStatus, WNOHANG) == pid_) {
    pid_ = -1;
    return false;
  }
  return true;
}

std::string ChildProcess::Output() const {
  std::ifstream file(outputPath_);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

int RunToEnd(const std::vector<std::string>& argv, double seconds, std::string* output,
             const std::vector<std::string>& environment) {
  ChildProcess child;
  if (!child.Start(argv, environment)) {
    return -1;
  }
  int status = -1;
  const bool ended = child.WaitForExit(seconds, &status);
  if (output != nullptr) {
    *output = child.Output();
  }
  return ended ? status : -1;
}

bool WaitUntil(const std::function<bool()>& condition, double seconds) {
  const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  while (true) {
    if (condition()) {
      return true;
    }
    if (Clock::now() >= deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

ScreenPicture ReadWindow(Display* display, Window window) {
  ScreenPicture picture;
  XWindowAttributes attributes;
  // Only a shown window has pixels to read.
  if (XGetWindowAttributes(display, window, &attributes) == 0 ||
      attributes.map_state != IsViewable) {
    return picture;
  }
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) {
    return picture;
  }
  picture.width = attributes.width;
  picture.height = attributes.height;
  picture.rgb.resize(size_t(picture.width) * picture.height * 3);
  for (int32_t y = 0; y < picture.height; ++y) {
    for (int32_t x = 0; x < picture.width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      uint8_t* out = &picture.rgb[(size_t(y) * picture.width + x) * 3];
      out[0] = static_cast<uint8_t>((pixel >> 16) & 0xFF);
      out[1] = static_cast<uint8_t>((pixel >> 8) & 0xFF);
      out[2] = static_cast<uint8_t>(pixel & 0xFF);
    }
  }
  XDestroyImage(image);
  return picture;
}

void WritePicture(const ScreenPicture& picture, const std::string& path) {
  std::ofstream file(path, std::ios::binary);
  file << "P6\n" << picture.width << " " << picture.height << "\n255\n";
  file.write(reinterpret_cast<const char*>(picture.rgb.data()),
             static_cast<std::streamsize>(picture.rgb.size()));
}

double ShareUnlike(const ScreenPicture& picture, uint32_t colour) {
  if (picture.rgb.empty()) {
    return 0;
  }
  const int want[3] = {int(colour >> 16) & 0xFF, int(colour >> 8) & 0xFF, int(colour) & 0xFF};
  size_t unlike = 0;
  for (size_t k = 0; k < picture.rgb.size(); k += 3) {
    bool differs = false;
    for (int c = 0; c < 3; ++c) {
      differs = differs || std::abs(picture.rgb[k + c] - want[c]) > 24;
    }
    unlike += differs ? 1 : 0;
  }
  return double(unlike) / double(picture.rgb.size() / 3);
}

double ShareChanged(const ScreenPicture& a, const ScreenPicture& b) {
  if (a.rgb.size() != b.rgb.size() || a.rgb.empty()) {
    return 0;
  }
  size_t changed = 0;
  for (size_t k = 0; k < a.rgb.size(); k += 3) {
    bool differs = false;
    for (int c = 0; c < 3; ++c) {
      differs = differs || std::abs(a.rgb[k + c] - b.rgb[k + c]) > 16;
    }
    changed += differs ? 1 : 0;
  }
  return double(changed) / double(a.rgb.size() / 3);
}

bool LooksLit(const ScreenPicture& picture) {
  if (picture.rgb.empty()) {
    return false;
  }
  std::vector<int> sums;
  sums.reserve(picture.rgb.size() / 3);
  for (size_t k = 0; k < picture.rgb.size(); k += 3) {
    sums.push_back(picture.rgb[k] + picture.rgb[k + 1] + picture.rgb[k + 2]);
  }
  std::sort(sums.begin(), sums.end());
  const int darkQuarter = sums[sums.size() / 4];
  const int brightQuarter = sums[sums.size() * 3 / 4];
  return sums.back() >= 600 && brightQuarter - darkQuarter >= 150;
}

Window MakeTestWindow(Display* display, int32_t width, int32_t height, uint32_t background) {
  const int screen = DefaultScreen(display);
  XSetWindowAttributes attributes = {};
  attributes.background_pixel = background;
  attributes.override_redirect = True;
  attributes.event_mask = StructureNotifyMask;
  const Window window =
      XCreateWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(width),
                    static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                    CWBackPixel | CWOverrideRedirect | CWEventMask, &attributes);
  XMapRaised(display, window);
  XEvent event;
  do {
    XWindowEvent(display, window, StructureNotifyMask, &event);
  } while (event.type != MapNotify);
  XSync(display, False);
  return window;
}

Window FindWindowByClass(Display* display, const char* instance) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) {
    return 0;
  }
  for (unsigned k = 0; k < count && found == 0; ++k) {
    XClassHint hint = {};
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, children[k], &attributes) != 0 &&
        attributes.map_state == IsViewable && XGetClassHint(display, children[k], &hint) != 0) {
      if (hint.res_name != nullptr && std::strcmp(hint.res_name, instance) == 0) {
        found = children[k];
      }
      XFree(hint.res_name);
      XFree(hint.res_class);
    }
  }
  XFree(children);
  return found;
}

std::string HexId(Window window) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", window);
  return text;
}

const char* MeniscusPath() {
  return MENISCUS_PROGRAM;
}

std::vector<pid_t> ProcessesOf(const std::string& path) {
  std::vector<pid_t> found;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) {
    return found;
  }
  while (dirent* entry = readdir(proc)) {
    const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
    if (pid <= 0) {
      continue;
    }
    char exe[PATH_MAX] = {};
    const std::string link = std::string("/proc/") + entry->d_name + "/exe";
    const ssize_t length = readlink(link.c_str(), exe, sizeof exe - 1);
    if (length <= 0 || path != std::string(exe, static_cast<size_t>(length))) {
      continue;
    }
    std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
    std::string pidText, name, state;
    stat >> pidText >> name >> state;
    if (state != "Z") {
      found.push_back(pid);
    }
  }
  closedir(proc);
  return found;
}
