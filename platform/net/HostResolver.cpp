/*
 * Answers whether a host name resolves within a time bound. A switched-off reachability fails
 * first. After that, a process-wide table of scripted answers, guarded by its own mutex, overrides
 * real look-ups. Only unscripted, non-empty names reach lookupAddresses.
 */
#include "platform/net/HostResolver.h"

#include <map>
#include <mutex>

#include "platform/net/AddressLookup.h"
#include "platform/net/Reachability.h"

namespace net {

namespace {
struct Scripted {
  bool resolves;
  double latency;
};
struct Script {
  std::mutex mutex;
  std::map<std::string, Scripted> answers;
};
// A function-local static, built on first use and shared by all callers.
Script& script() {
  static Script s;
  return s;
}
}  // namespace

bool HostResolver::resolve(const std::string& host, double timeout) {
  // This runs before the script, so even a scripted host fails while switched off.
  if (!Reachability::isSwitchedOn()) return false;
  {
    Script& s = script();
    std::lock_guard lock(s.mutex);
    auto it = s.answers.find(host);
    // For example, latency 3 with timeout 2 gives false; a latency equal to the time-out counts as
    // in time.
    if (it != s.answers.end()) return it->second.resolves && it->second.latency <= timeout;
  }
  if (host.empty()) return false;
  auto addresses = lookupAddresses(host, 0, 0, timeout);
  return addresses && !addresses->empty();
}

void HostResolver::scriptAnswer(const std::string& host, bool resolves, double latency) {
  Script& s = script();
  std::lock_guard lock(s.mutex);
  // Replaces any earlier script for the same host.
  s.answers[host] = Scripted{resolves, latency};
}

void HostResolver::clearScript() {
  Script& s = script();
  std::lock_guard lock(s.mutex);
  s.answers.clear();
}

}  // namespace net
