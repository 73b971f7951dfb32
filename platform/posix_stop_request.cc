#include <csignal>
#include <cstring>
#include <initializer_list>

#include "platform/stop_request.h"

namespace narrowtab {

namespace {

volatile std::sig_atomic_t stopAsked = 0;

extern "C" void askToStop(int) { stopAsked = 1; }

}  // namespace

// Without SA_RESTART, so that a read waiting on a pipe or a terminal returns
// and the run sees the request.
void installStopRequestHandlers() {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = askToStop;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
}

bool stopRequested() { return stopAsked != 0; }

}  // namespace narrowtab
