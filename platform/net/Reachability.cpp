/*
 * Keeps one process-wide connection state as the AND of a driver switch and the last probe answer,
 * both atomics. Started notifiers are held weakly in a shared list, and any flip of the combined
 * value posts kReachabilityChangedNotification once per live notifier on main. The probe timer
 * exists only while a host is set and some notifier has started. Each tick resolves the host on a
 * background queue and applies the answer on main, and the answer is discarded if the host changed
 * meanwhile.
 */
#include "platform/net/Reachability.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Timer.h"
#include "platform/net/HostResolver.h"

namespace net {

namespace {

constexpr double kProbeTimeout = 2.0;

struct State {
  std::mutex mutex;
  std::vector<std::weak_ptr<Reachability>> notifiers;
  std::string probeHost;
  double probeInterval = 10;
  std::shared_ptr<foundation::Timer> probeTimer;
  bool probing = false;
  // Every setProbeHost bumps this, so the answers of look-ups begun under an earlier host are
  // dropped.
  std::uint64_t generation = 0;
};

State& state() {
  static State s;
  return s;
}

std::atomic<bool>& switchedOn() {
  static std::atomic<bool> on{true};
  return on;
}

std::atomic<bool>& probedOn() {
  static std::atomic<bool> on{true};
  return on;
}

// Every started notifier posts on main, each with itself as the object.
void announceChange() {
  foundation::DispatchQueue::main().async([] {
    std::vector<std::shared_ptr<Reachability>> alive;
    {
      auto& s = state();
      std::lock_guard lock(s.mutex);
      for (auto& weak : s.notifiers) {
        if (auto notifier = weak.lock()) alive.push_back(std::move(notifier));
      }
    }
    for (auto& notifier : alive) {
      foundation::Notification n;
      n.name = kReachabilityChangedNotification;
      n.sender = notifier;
      foundation::NotificationCenter::defaultCenter().postNotification(std::move(n));
    }
  });
}

void ensureProbeTimer();

}  // namespace

std::shared_ptr<Reachability> Reachability::reachabilityForInternetConnection() {
  return std::shared_ptr<Reachability>(new Reachability());
}

Reachability::~Reachability() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  // By now this object's own weak entry has expired, so it is removed along with any other dead
  // ones.
  std::erase_if(s.notifiers, [](const std::weak_ptr<Reachability>& w) { return w.expired(); });
}

void Reachability::startNotifier() {
  if (started_) return;
  started_ = true;
  {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.notifiers.push_back(weak_from_this());
  }
  ensureProbeTimer();
}

void Reachability::stopNotifier() {
  if (!started_) return;
  started_ = false;
  auto& s = state();
  std::lock_guard lock(s.mutex);
  std::erase_if(s.notifiers, [this](const std::weak_ptr<Reachability>& w) {
    auto p = w.lock();
    return !p || p.get() == this;
  });
}

NetworkStatus Reachability::currentReachabilityStatus() const {
  return isNetworkReachable() ? NetworkStatus::reachableViaWiFi : NetworkStatus::notReachable;
}

bool Reachability::isNetworkReachable() { return switchedOn().load() && probedOn().load(); }

bool Reachability::isSwitchedOn() { return switchedOn().load(); }

void Reachability::setReachable(bool reachable) {
  const bool before = isNetworkReachable();
  switchedOn().store(reachable);
  // Only a flip of the combined value announces. With the probe answering false, switching from on
  // to off leaves the value false and posts nothing.
  if (before != isNetworkReachable()) announceChange();
}

void Reachability::setProbeHost(const std::string& host, double interval) {
  {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.probeHost = host;
    s.probeInterval = interval > 0 ? interval : 10;
    if (s.probeTimer) s.probeTimer->invalidate();
    s.probeTimer.reset();
    ++s.generation;
  }
  if (host.empty()) {
    probedOn().store(true);
    return;
  }
  ensureProbeTimer();
}

void Reachability::probeNow() {
  std::string host;
  std::uint64_t generation = 0;
  {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // `probing` keeps look-ups from overlapping, so a tick that comes during a slow look-up is
    // skipped.
    if (s.probeHost.empty() || s.probing) return;
    s.probing = true;
    host = s.probeHost;
    generation = s.generation;
  }
  // The look-up may take up to its bound: never on the main thread.
  foundation::DispatchQueue::global(foundation::DispatchQueue::QoS::Background).async([host, generation] {
    // A switched-off device fails every look-up; the probe only tells about the host itself.
    const bool found = HostResolver::resolve(host, kProbeTimeout);
    foundation::DispatchQueue::main().async([found, generation] {
      auto& s = state();
      {
        std::lock_guard lock(s.mutex);
        s.probing = false;
        // `probing` is cleared before the generation check, so a stale answer still frees the next
        // probe.
        if (generation != s.generation) return;
      }
      // Answers that arrive while the switch is off are dropped, so the last probe answer stands
      // for when the switch comes back on.
      if (!switchedOn().load()) return;
      const bool before = isNetworkReachable();
      probedOn().store(found);
      if (before != isNetworkReachable()) announceChange();
    });
  });
}

void Reachability::resetForTesting() {
  // This runs before the lock below is taken, because setProbeHost locks the same mutex itself.
  setProbeHost("");
  switchedOn().store(true);
  probedOn().store(true);
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.notifiers.clear();
  s.probing = false;
}

namespace {

void ensureProbeTimer() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  // No timer is made without a host, when one already exists, or before any notifier has started;
  // both startNotifier and setProbeHost come here.
  if (s.probeHost.empty() || s.probeTimer || s.notifiers.empty()) return;
  s.probeTimer = foundation::Timer::scheduledTimerWithTimeInterval(s.probeInterval, true,
                                                                   [] { Reachability::probeNow(); });
}

}  // namespace

}  // namespace net
