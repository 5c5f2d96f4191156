// The headless sway of the Wayland tests. When the tests run as root, sway runs as nobody with
// setpriv; its runtime folder (and so its sockets) belongs to nobody, and the test's own clients,
// still root, reach them there.
#include "sway_session_wayland.h"

#include <dirent.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

constexpr const char* SWAY = "/usr/bin/sway";
constexpr const char* SWAYMSG = "/usr/bin/swaymsg";
constexpr const char* GRIM = "/usr/bin/grim";
constexpr const char* WTYPE = "/usr/bin/wtype";
constexpr const char* SETPRIV = "/usr/bin/setpriv";
constexpr const char* UNPRIVILEGED_USER = "nobody";
constexpr double START_SECONDS = 20;
constexpr double COMMAND_SECONDS = 20;
constexpr int KEY_HOLD_MS = 300;

// The first entry of the folder whose name starts with prefix and does not end with suffix.
std::string FindEntry(const std::string& folder, const std::string& prefix,
                      const std::string& unwantedSuffix) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) {
    return "";
  }
  std::string found;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    const bool unwanted =
        !unwantedSuffix.empty() && name.size() >= unwantedSuffix.size() &&
        name.compare(name.size() - unwantedSuffix.size(), std::string::npos, unwantedSuffix) == 0;
    if (name.compare(0, prefix.size(), prefix) == 0 && !unwanted) {
      found = name;
      break;
    }
  }
  closedir(dir);
  return found;
}

// A binary PPM (P6, maxval 255) as grim writes it.
ScreenPicture ReadPpm(const std::string& path) {
  ScreenPicture picture;
  std::ifstream file(path, std::ios::binary);
  std::string magic;
  int width = 0, height = 0, maxValue = 0;
  file >> magic >> width >> height >> maxValue;
  file.get();
  if (!file || magic != "P6" || maxValue != 255 || width <= 0 || height <= 0) {
    return picture;
  }
  picture.rgb.resize(size_t(width) * size_t(height) * 3);
  file.read(reinterpret_cast<char*>(picture.rgb.data()),
            static_cast<std::streamsize>(picture.rgb.size()));
  if (!file) {
    picture.rgb.clear();
    return picture;
  }
  picture.width = width;
  picture.height = height;
  return picture;
}

constexpr const char* WESTON = "/usr/bin/weston";
constexpr const char* WESTON_SOCKET = "meniscus-weston";

// A runtime folder below a new scratch folder, given to nobody when the test runs as root; the
// words that run a program as that user in *asUser.
bool MakeRuntimeFolder(std::string* folder, std::vector<std::string>* asUser) {
  char pattern[] = "/tmp/meniscus_compositor_XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    return false;
  }
  *folder = pattern;
  chmod(folder->c_str(), 0755);
  const std::string runtime = *folder + "/run";
  mkdir(runtime.c_str(), 0700);
  if (geteuid() != 0) {
    return true;
  }
  const passwd* user = getpwnam(UNPRIVILEGED_USER);
  if (user == nullptr || chown(runtime.c_str(), user->pw_uid, user->pw_gid) != 0) {
    return false;
  }
  *asUser = {SETPRIV, "--reuid=" + std::to_string(user->pw_uid),
             "--regid=" + std::to_string(user->pw_gid), "--clear-groups"};
  return true;
}

// Ends a compositor the session started, and removes its folder.
void StopCompositor(ChildProcess* compositor, const std::string& folder) {
  if (compositor->Running()) {
    compositor->Signal(SIGTERM);
    int status = 0;
    if (!compositor->WaitForExit(COMMAND_SECONDS, &status)) {
      compositor->Signal(SIGKILL);
      compositor->WaitForExit(COMMAND_SECONDS, &status);
    }
  }
  if (!folder.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
}

} // namespace

SwaySession::~SwaySession() {
  StopCompositor(&sway_, folder_);
}

std::string SwaySession::MissingTool() {
  for (const char* tool : {SWAY, SWAYMSG, GRIM, WTYPE}) {
    if (access(tool, X_OK) != 0) {
      return tool;
    }
  }
  return "";
}

bool SwaySession::Start(const std::vector<SwayOutput>& outputs, const std::string& config,
                        std::string* why) {
  std::vector<std::string> argv;
  if (!MakeRuntimeFolder(&folder_, &argv)) {
    *why = "no runtime folder for sway, or it cannot be given to nobody";
    return false;
  }
  runtime_ = folder_ + "/run";
  std::ofstream file(folder_ + "/config");
  file << "xwayland disable\n";
  for (size_t k = 0; k < outputs.size(); ++k) {
    file << "output HEADLESS-" << k + 1 << " mode " << outputs[k].width << "x" << outputs[k].height
         << " position " << 2000 * k << " 0\n";
  }
  file << config << "\n";
  file.close();
  chmod((folder_ + "/config").c_str(), 0644);

  argv.insert(argv.end(), {SWAY, "--config", folder_ + "/config"});
  if (!sway_.Start(argv, {"XDG_RUNTIME_DIR=" + runtime_, "HOME=" + folder_, "WLR_BACKENDS=headless",
                          "WLR_RENDERER=pixman", "WLR_LIBINPUT_NO_DEVICES=1", "DISPLAY=",
                          "WAYLAND_DISPLAY=", "SWAYSOCK=", "XDG_CONFIG_HOME=" + folder_})) {
    *why = "sway does not start";
    return false;
  }
  const bool up = WaitUntil(
      [&] {
        socket_ = FindEntry(runtime_, "wayland-", ".lock");
        return !socket_.empty() && !FindEntry(runtime_, "sway-ipc.", "").empty() &&
               Command("-t get_outputs");
      },
      START_SECONDS);
  if (!up) {
    *why = "sway did not come up: " + sway_.Output();
    return false;
  }
  outputCount_ = 1;
  // The headless back end starts with one output; the others are made here.
  while (outputCount_ < static_cast<int>(outputs.size())) {
    if (!Command("create_output")) {
      *why = "sway made no further output";
      return false;
    }
    ++outputCount_;
  }
  return true;
}

std::string SwaySession::AddOutput(SwayOutput size) {
  if (!Command("create_output")) {
    return "";
  }
  const std::string name = "HEADLESS-" + std::to_string(++outputCount_);
  if (!Command("output " + name + " mode " + std::to_string(size.width) + "x" +
               std::to_string(size.height) + " position " +
               std::to_string(2000 * (outputCount_ - 1)) + " 0")) {
    return "";
  }
  return name;
}

std::vector<std::string> SwaySession::ClientEnvironment() const {
  return {"XDG_RUNTIME_DIR=" + runtime_, "WAYLAND_DISPLAY=" + socket_,
          "SWAYSOCK=" + runtime_ + "/" + FindEntry(runtime_, "sway-ipc.", ""), "DISPLAY="};
}

bool SwaySession::Command(const std::string& words) {
  std::vector<std::string> argv = {SWAYMSG};
  size_t start = 0;
  while (start < words.size()) {
    const size_t end = words.find(' ', start);
    argv.push_back(words.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) {
      break;
    }
    start = end + 1;
  }
  return RunToEnd(argv, COMMAND_SECONDS, nullptr, ClientEnvironment()) == 0;
}

ScreenPicture SwaySession::Screenshot(const std::string& output) {
  const std::string path = folder_ + "/" + output + ".ppm";
  if (RunToEnd({GRIM, "-t", "ppm", "-o", output, path}, COMMAND_SECONDS, nullptr,
               ClientEnvironment()) != 0) {
    return ScreenPicture{};
  }
  return ReadPpm(path);
}

bool SwaySession::PressKey(const std::string& key, int keyboardFirstMs) {
  std::vector<std::string> argv = {WTYPE};
  // wtype refuses a sleep of 0.
  if (keyboardFirstMs > 0) {
    argv.insert(argv.end(), {"-s", std::to_string(keyboardFirstMs)});
  }
  argv.insert(argv.end(), {"-P", key, "-s", std::to_string(KEY_HOLD_MS), "-p", key});
  return RunToEnd(argv, COMMAND_SECONDS, nullptr, ClientEnvironment()) == 0;
}

WestonSession::~WestonSession() {
  StopCompositor(&weston_, folder_);
}

std::string WestonSession::MissingTool() {
  return access(WESTON, X_OK) == 0 ? "" : WESTON;
}

bool WestonSession::Start(std::string* why) {
  std::vector<std::string> argv;
  if (!MakeRuntimeFolder(&folder_, &argv)) {
    *why = "no runtime folder for weston";
    return false;
  }
  argv.insert(argv.end(),
              {WESTON, "--backend=headless-backend.so", "--use-pixman", "--width=640",
               "--height=480", "--idle-time=0", std::string("--socket=") + WESTON_SOCKET});
  if (!weston_.Start(argv, {"XDG_RUNTIME_DIR=" + folder_ + "/run", "HOME=" + folder_,
                            "DISPLAY=", "WAYLAND_DISPLAY=", "XDG_CONFIG_HOME=" + folder_})) {
    *why = "weston does not start";
    return false;
  }
  const std::string socket = folder_ + "/run/" + WESTON_SOCKET;
  if (!WaitUntil([&] { return access(socket.c_str(), F_OK) == 0; }, START_SECONDS)) {
    *why = "weston did not come up: " + weston_.Output();
    return false;
  }
  return true;
}

std::vector<std::string> WestonSession::ClientEnvironment() const {
  return {"XDG_RUNTIME_DIR=" + folder_ + "/run", std::string("WAYLAND_DISPLAY=") + WESTON_SOCKET,
          "DISPLAY="};
}

const char* MeniscusWaylandPath() {
  return MENISCUS_WAYLAND_PROGRAM;
}

const char* VirtualPointerPath() {
  return VIRTUAL_POINTER_PROGRAM;
}
