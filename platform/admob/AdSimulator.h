#pragma once
#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace admob {

// One scripted answer of a simulated ad network.
struct AdOutcome {
  enum class Kind { fill, error, empty };
  Kind kind = Kind::error;
  std::string text = "No fill";  // the error's description
  double latency = 0;            // virtual seconds; 0 answers on the next turn
  // How long a presented full-screen ad plays before it completes (a rewarded video earns its reward then)
  // and closes itself; 0 keeps it on screen until it is closed. Closing it earlier skips it.
  double displayTime = 5;
  static AdOutcome fill(double latency = 0, double displayTime = 5) {
    return {Kind::fill, "", latency, displayTime};
  }
  // A load that ends without an error and without an ad.
  static AdOutcome empty(double latency = 0) { return {Kind::empty, "", latency}; }
  static AdOutcome error(std::string text = "No fill", double latency = 0) {
    return {Kind::error, std::move(text), latency};
  }
};

// The scripts of the simulated networks ("admob", "applovin", "unity"; formats "interstitial", "rewarded",
// "banner"): per (network, format, unit id) a queue of outcomes, then a default, or a seeded fill rate; every
// request is logged with its extras as a JSON line under the home (Analytics/ads.jsonl).
//
// Settings (build settings, read by `configureFromSettings`): "SimulatedAdFill" = "1" fills every request;
// "SimulatedAdFillRate" = a fraction from 0 to 1 fills that share of the requests, in an order fixed by
// "SimulatedAdSeed", or drawn anew at each launch without it (a fixed order would give every launch the
// same few answers, far from the share); "SimulatedAdDisplayTime" = seconds a full-screen ad plays
// (default 5).
class AdSimulator {
 public:
  static AdSimulator& shared();

  // Unit id "" matches any unit of that network and format.
  void script(const std::string& network, const std::string& format, const std::string& unitId,
              AdOutcome outcome);
  void setDefault(AdOutcome outcome);
  // Unscripted requests fill with this probability (the rest fail with "No fill"); a negative rate turns
  // the mode off.
  void setFillRate(double rate, unsigned long long seed = 1);
  // Where a launch without "SimulatedAdSeed" takes its seed: the system's random source, unless a test sets
  // another (nullptr restores it).
  void setLaunchSeedSource(std::function<unsigned long long()> source);
  // Applies the simulator's build settings (see above); absent settings leave the current behaviour.
  void configureFromSettings();
  // The next outcome of a request; logs it.
  AdOutcome nextOutcome(const std::string& network, const std::string& format, const std::string& unitId,
                        const foundation::Value::Dictionary& extras = {});
  // Test hook: answers without latency run inline, inside the call that asked, instead of on the next turn
  // (a stricter order that shows code relying on a callback coming later).
  void setInlineCallbacks(bool on) { inline_ = on; }
  bool inlineCallbacks() const { return inline_; }
  // Runs `answer` on main after the outcome's latency (the next turn for none, or inline in that mode).
  static void deliver(const AdOutcome& outcome, std::function<void()> answer);
  // Logged requests, in order (the file's lines).
  std::vector<foundation::Value> requests() const;
  // Clears scripts, log and default (error "No fill").
  void reset();

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::deque<AdOutcome>> scripts_;
  AdOutcome default_ = AdOutcome::error();
  double fillRate_ = -1;
  std::atomic<bool> inline_{false};
  unsigned long long randomState_ = 1;
  std::function<unsigned long long()> launchSeed_;
};

}  // namespace admob
