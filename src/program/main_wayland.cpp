// The entry point of the Wayland program `meniscus-wayland`: the composition root that hands the
// liquid effect's options to the framework's command line and the effect itself to the
// framework's Wayland run.
#include <cstdio>
#include <string>

#include "liquid/liquid_options.h"
#include "liquid/liquid_saver.h"
#include "liquid/liquid_settings.h"
#include "shell/hack_run.h"
#include "shell/hack_run_wayland.h"
#include "shell/wayland_command.h"
#include "sysinfo/system_report.h"

namespace {

constexpr const char* PROGRAM_NAME = "meniscus-wayland";

} // namespace

int main(int argc, char** argv) {
  LiquidSaver saver;
  const LiquidOptions liquidOptions(saver.state.settings);
  const EffectOptionTable options = liquidOptions.Table();
  WaylandCommand command;
  std::string message;
  if (!ParseWaylandCommandLine(argc, argv, options, &command, &message)) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for the options.\n", PROGRAM_NAME,
                 message.c_str(), PROGRAM_NAME);
    return HACK_EXIT_USAGE;
  }
  for (const std::string& warning : command.warnings) {
    std::fprintf(stderr, "%s: %s\n", PROGRAM_NAME, warning.c_str());
  }
  if (command.help) {
    std::fputs(WaylandUsage(PROGRAM_NAME, options).c_str(), stdout);
    return HACK_EXIT_OK;
  }
  if (command.systemInfo) {
    std::fputs(WithUnixLineEnds(BuildSystemInfoReport(nullptr)).c_str(), stdout);
    return HACK_EXIT_OK;
  }
  DeriveEffectSettings(saver.state.settings);
  saver.showFrameRate = command.showFrameRate ? 1 : 0;
  saver.chromeWithoutDesktop = true;
  return RunWaylandSaver(saver, command);
}
