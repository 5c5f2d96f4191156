// The entry point of the Wayland program `meniscus-wayland`: the composition root that hands the
// liquid effect's options to the framework's command line and the effect itself to the
// framework's Wayland run.
#include "liquid/liquid_options.h"
#include "liquid/liquid_saver.h"
#include "program/linux_program.h"
#include "shell/hack_run_wayland.h"
#include "shell/wayland_command.h"

int main(int argc, char** argv) {
  LiquidSaver saver;
  const LiquidOptions liquidOptions(saver.state.settings);
  const LinuxProgram<WaylandCommand> program = {"meniscus-wayland", ParseWaylandCommandLine,
                                                WaylandUsage, RunWaylandSaver};
  return RunLinuxProgram(program, argc, argv, saver, liquidOptions.Table());
}
