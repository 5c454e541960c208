#pragma once
#include <string>

namespace net {

// Name look-up with a bound: the caller waits at most `timeout` seconds.
class HostResolver {
 public:
  // True when at least one address came back in time.
  static bool resolve(const std::string& host, double timeout = 2.0);

  // Test hooks: a scripted answer for a host (latency beyond the time-out gives false), and back to real
  // look-ups.
  static void scriptAnswer(const std::string& host, bool resolves, double latency = 0);
  static void clearScript();
};

}  // namespace net
