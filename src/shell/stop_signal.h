// How a hack ends after SIGTERM or SIGINT: by that signal, once it has cleaned up, so that the
// program that started it (XScreenSaver's daemon, an idle daemon) sees an ordinary end by signal
// rather than an exit status.
#pragma once

// Restores the signal's default action, lets it through and raises it: the process ends by it.
[[noreturn]] void EndBySignal(int signal);
