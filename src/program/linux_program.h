// The start the Linux programs share: the command line read against the effect's options, the
// answers to --help and --sysinfo, then the effect handed to the program's own run.
#pragma once

#include <cstdio>
#include <string>

#include "liquid/liquid_options.h"
#include "liquid/liquid_saver.h"
#include "liquid/liquid_settings.h"
#include "shell/hack_run.h"
#include "sysinfo/system_report.h"

// One program's own parts: its command (with the fields every program's command has: warnings,
// help, systemInfo, showFrameRate), how it reads the command line, its usage text and its run.
template <typename Command> struct LinuxProgram {
  const char* name;
  bool (*parse)(int argc, const char* const* argv, const EffectOptionTable& options,
                Command* command, std::string* message);
  std::string (*usage)(const char* programName, const EffectOptionTable& options);
  int (*run)(SaverApp& saver, const Command& command);
};

// Runs the program and returns its exit status: HACK_EXIT_USAGE for a command line it refuses.
template <typename Command>
int RunLinuxProgram(const LinuxProgram<Command>& program, int argc, char** argv, LiquidSaver& saver,
                    const EffectOptionTable& options) {
  Command command;
  std::string message;
  if (!program.parse(argc, argv, options, &command, &message)) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for the options.\n", program.name,
                 message.c_str(), program.name);
    return HACK_EXIT_USAGE;
  }
  for (const std::string& warning : command.warnings) {
    std::fprintf(stderr, "%s: %s\n", program.name, warning.c_str());
  }
  if (command.help) {
    std::fputs(program.usage(program.name, options).c_str(), stdout);
    return HACK_EXIT_OK;
  }
  if (command.systemInfo) {
    std::fputs(WithUnixLineEnds(BuildSystemInfoReport(nullptr)).c_str(), stdout);
    return HACK_EXIT_OK;
  }
  DeriveEffectSettings(saver.state.settings);
  saver.showFrameRate = command.showFrameRate ? 1 : 0;
  // Where the user keeps the desktop private, or it cannot be had, the surface reflects chrome.
  saver.chromeWithoutDesktop = true;
  return program.run(saver, command);
}
