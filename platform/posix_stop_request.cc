#include <atomic>
#include <csignal>
#include <cstring>
#include <initializer_list>

#include "platform/stop_request.h"

namespace narrowtab {

namespace {

// Lock-free, so that a signal handler may store to it.
std::atomic<bool> stopAsked{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void askToStop(int) { stopAsked.store(true, std::memory_order_relaxed); }

}  // namespace

// Without SA_RESTART, so that a read waiting on a pipe or a terminal returns
// and the run sees the request. SIGPIPE too: a reader of standard output
// that goes away (| head) stops the run, which then erases what it made.
void installStopRequestHandlers() {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = askToStop;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) sigaction(sig, &sa, nullptr);
}

bool stopRequested() { return stopAsked.load(std::memory_order_relaxed); }

}  // namespace narrowtab
