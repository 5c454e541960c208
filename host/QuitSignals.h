#pragma once

namespace tesvane::host {

// SIGTERM and SIGINT end the host the way `quit` does: the driver stops at once (a running `wait` included,
// and a wait for the next line of input) and the app ends in order. A second signal leaves at once.
class QuitSignals {
 public:
  // Call first thing in main, before any thread starts: the signals are taken by one thread of their own.
  static void install();
  static bool requested();
  // Readable once a quit signal came (for a poll beside the input).
  static int wakeFd();
  // What a quit signal does, from any thread: marks the quit, wakes a poll on wakeFd() and ends the run
  // loop's wait. False when a quit was already asked for.
  static bool request();
  // Tests: forget an earlier request.
  static void resetForTesting();
};

}  // namespace tesvane::host
