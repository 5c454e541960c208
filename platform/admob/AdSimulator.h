#pragma once
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace admob {

// One scripted answer of a simulated ad network.
struct AdOutcome {
  enum class Kind { fill, error, empty };
  Kind kind = Kind::error;
  std::string text = "No fill";  // the error's description
  double latency = 0;            // virtual seconds; 0 answers on the next turn
  double displayTime = 5;        // how long a presented full-screen ad stays before it closes itself
  static AdOutcome fill(double latency = 0) { return {Kind::fill, "", latency}; }
  static AdOutcome error(std::string text = "No fill", double latency = 0) {
    return {Kind::error, std::move(text), latency};
  }
};

// The scripts of the simulated networks (AdMob, AppLovin MAX): per (network, format, unit id) a queue of
// outcomes, then a default; every request is logged with its extras as a JSON line under the home
// (Analytics/ads.jsonl).
class AdSimulator {
 public:
  static AdSimulator& shared();

  // Unit id "" matches any unit of that network and format.
  void script(const std::string& network, const std::string& format, const std::string& unitId,
              AdOutcome outcome);
  void setDefault(AdOutcome outcome);
  // The next outcome of a request; logs it.
  AdOutcome nextOutcome(const std::string& network, const std::string& format, const std::string& unitId,
                        const foundation::Value::Dictionary& extras = {});
  // Runs `answer` on main after the outcome's latency (the next turn for none).
  static void deliver(const AdOutcome& outcome, std::function<void()> answer);
  // Logged requests, in order (the file's lines).
  std::vector<foundation::Value> requests() const;
  // Clears scripts, log and default (error "No fill").
  void reset();

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::deque<AdOutcome>> scripts_;
  AdOutcome default_ = AdOutcome::error();
};

}  // namespace admob
