// The entry point of the X11 program `meniscus`, an XScreenSaver hack: the composition root that
// hands the liquid effect's options to the framework's command line and the effect itself to the
// framework's run.
#include "liquid/liquid_options.h"
#include "liquid/liquid_saver.h"
#include "program/linux_program.h"
#include "shell/colour_name_x11.h"
#include "shell/hack_options.h"
#include "shell/hack_run.h"

int main(int argc, char** argv) {
  LiquidSaver saver;
  const LiquidOptions liquidOptions(saver.state.settings);
  EffectOptionTable options = liquidOptions.Table();
  options.readColourName = ReadXColourName;
  const LinuxProgram<HackCommand> program = {"meniscus", ParseHackCommandLine, HackUsage, RunHack};
  return RunLinuxProgram(program, argc, argv, saver, options);
}
