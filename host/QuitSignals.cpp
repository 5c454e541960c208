#include "host/QuitSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/foundation/RunLoop.h"

namespace tesvane::host {

namespace {

std::atomic<bool> gRequested{false};
int gPipe[2] = {-1, -1};

}  // namespace

void QuitSignals::install() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  // Blocked here, so every thread started later leaves them to the waiting thread.
  if (pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) return;
  if (::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) gPipe[0] = gPipe[1] = -1;
  std::thread([set] {
    for (;;) {
      int signal = 0;
      if (sigwait(&set, &signal) != 0) continue;
      if (requested()) {
        std::fprintf(stderr, "tesvane: SIG%s again; leaving at once\n", sigabbrev_np(signal));
        std::fflush(stderr);
        ::_exit(128 + signal);
      }
      // Said before the quit starts, so the line comes first whatever the quit prints.
      std::fprintf(stderr, "tesvane: SIG%s received; quitting\n", sigabbrev_np(signal));
      std::fflush(stderr);
      request();
    }
  }).detach();
}

bool QuitSignals::request() {
  if (gRequested.exchange(true)) return false;
  if (gPipe[1] >= 0) {
    ssize_t written = ::write(gPipe[1], "q", 1);
    (void)written;
  }
  // Ends a wait of the run loop; the driver then quits before its next command.
  foundation::RunLoop::main().stop();
  return true;
}

bool QuitSignals::requested() { return gRequested.load(); }

void QuitSignals::resetForTesting() {
  char drained[16];
  if (gPipe[0] >= 0) {
    while (::read(gPipe[0], drained, sizeof drained) > 0) {
    }
  }
  gRequested = false;
}

int QuitSignals::wakeFd() { return gPipe[0]; }

}  // namespace tesvane::host
