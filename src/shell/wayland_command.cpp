// Reading the Wayland program's command line: its own few options, then the effect's table
// through the reader the X11 program uses.
#include "shell/wayland_command.h"

namespace {

class WaylandOptions : public FrontEndOptions {
public:
  explicit WaylandOptions(WaylandCommand* command) : command_(command) {}

  bool TakesValue(const std::string& name) const override { return name == "delay"; }

  bool ApplyFlag(const std::string& name) override {
    if (name == "fullscreen") {
      command_->fullscreen = true;
    } else if (name == "fps") {
      command_->showFrameRate = true;
    } else if (name == "no-fps") {
      command_->showFrameRate = false;
    } else if (name == "help" || name == "h") {
      command_->help = true;
    } else if (name == "sysinfo") {
      command_->systemInfo = true;
    } else {
      return false;
    }
    return true;
  }

  bool ApplyValue(const std::string&, const char* value, std::string*) override {
    ReadFrameDelay(value, 0, &command_->delayMicroseconds, &warnings);
    return true;
  }

private:
  WaylandCommand* command_;
};

} // namespace

bool ParseWaylandCommandLine(int argc, const char* const* argv, const EffectOptionTable& effect,
                             WaylandCommand* command, std::string* message) {
  WaylandOptions options(command);
  const bool read = ParseCommandLine(argc, argv, effect, options, message);
  command->warnings = options.warnings;
  return read;
}

std::string WaylandUsage(const char* program, const EffectOptionTable& effect) {
  std::string text = std::string("Usage: ") + program + " [options]\n\nWhere to draw:\n";
  text += UsageLine("(default)", "an overlay over every output, on compositors with the "
                                 "wlr-layer-shell protocol: sway, Hyprland, KDE Plasma and "
                                 "other wlroots compositors");
  text += UsageLine("--fullscreen", "a fullscreen window on every output instead, for "
                                    "compositors without it (GNOME, weston)");
  text += "\nFrames:\n";
  text += UsageLine("--fps", "show the frame rate (default off)");
  text += UsageLine("--delay N", "microseconds to wait after each frame, 0 to " +
                                     std::to_string(MAX_HACK_DELAY_MICROSECONDS) +
                                     " (default 0: every output at its own refresh rate)");
  text += "\nThe liquid:\n";
  text += EffectUsage(effect);
  text += "\nOther:\n";
  text += UsageLine("--sysinfo", "print the system report (for support mails) and end");
  text += UsageLine("--help", "print this text and end");
  text += "\nAny key, a mouse button, a touch, or moving the mouse ends it, and so do SIGTERM\n"
          "and SIGINT. Every option may be written with one dash or two. An option that\n"
          "does not exist ends the program with exit status 2; a value that does not read\n"
          "is said on standard error and the option keeps its default.\n"
          "\nIt does not watch for idleness itself: let the idle daemon start it, and leave\n"
          "locking to your locker. With swayidle (sway, KDE Plasma):\n"
          "    swayidle timeout 300 meniscus-wayland resume 'pkill -x meniscus-wayland'\n"
          "With hypridle (Hyprland), a listener with timeout = 300,\n"
          "    on-timeout = meniscus-wayland and on-resume = pkill -x meniscus-wayland.\n"
          "\nGNOME has no overlay for other programs: there it draws fullscreen windows\n"
          "(--fullscreen), which notifications can cover. Start it from a watch on the\n"
          "org.gnome.Mutter.IdleMonitor D-Bus interface or from your own script;\n"
          "'man meniscus-wayland' gives one.\n";
  return text;
}
