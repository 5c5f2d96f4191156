// Ending by a signal on POSIX systems.
#include "shell/stop_signal.h"

#include <signal.h>

#include <cstdlib>

[[noreturn]] void EndBySignal(int signal) {
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
  // Only a signal that cannot end the process gets here.
  std::_Exit(128 + signal);
}
