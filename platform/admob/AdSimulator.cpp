/*
 * Decides the outcome of each ad request from one mutex-guarded state. A default outcome is
 * overridden by an optional seeded fill rate, and both are overridden by per-unit queues of
 * scripted outcomes. configureFromSettings fills in the default and the fill rate from
 * Info-dictionary settings. nextOutcome picks one outcome per request and logs it as a JSON line,
 * which requests() reads back. deliver runs or schedules the answer on the main queue.
 */
#include "platform/admob/AdSimulator.h"

#include <random>

#include "platform/firebase/JsonLinesSink.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DispatchQueue.h"

namespace admob {

namespace {

constexpr const char* kRequestLog = "ads.jsonl";

// An empty unitId gives the key "network|format|". nextOutcome checks that key after the exact
// unit, as a catch-all for the network and format.
std::string keyOf(const std::string& network, const std::string& format, const std::string& unitId) {
  return network + "|" + format + "|" + unitId;
}

const char* kindName(AdOutcome::Kind kind) {
  switch (kind) {
    case AdOutcome::Kind::fill:
      return "fill";
    case AdOutcome::Kind::empty:
      return "empty";
    default:
      return "error";
  }
}

}  // namespace

AdSimulator& AdSimulator::shared() {
  static AdSimulator simulator;
  return simulator;
}

void AdSimulator::script(const std::string& network, const std::string& format, const std::string& unitId,
                         AdOutcome outcome) {
  std::lock_guard lock(mutex_);
  // Outcomes for one key queue up and are used first in, first out, one per request.
  scripts_[keyOf(network, format, unitId)].push_back(std::move(outcome));
}

void AdSimulator::setDefault(AdOutcome outcome) {
  std::lock_guard lock(mutex_);
  default_ = std::move(outcome);
}

void AdSimulator::setFillRate(double rate, unsigned long long seed) {
  // Spread the seed over the whole state: nearby seeds (launch after launch) must not start alike.
  seed += 0x9e3779b97f4a7c15ULL;
  seed = (seed ^ (seed >> 30)) * 0xbf58476d1ce4e5b9ULL;
  seed = (seed ^ (seed >> 27)) * 0x94d049bb133111ebULL;
  seed ^= seed >> 31;
  std::lock_guard lock(mutex_);
  fillRate_ = rate;
  // A zero state would make the xorshift in nextOutcome produce zero forever, so zero becomes 1.
  randomState_ = seed == 0 ? 1 : seed;
}

void AdSimulator::setLaunchSeedSource(std::function<unsigned long long()> source) {
  std::lock_guard lock(mutex_);
  launchSeed_ = std::move(source);
}

void AdSimulator::configureFromSettings() {
  auto setting = [](const char* key) -> std::optional<double> {
    const auto value = foundation::Bundle::main().objectForInfoDictionaryKey(key);
    if (!value) return std::nullopt;
    try {
      // String values are parsed with stod, which throws on text that is not a number. The catch
      // turns that into a logged warning and no value.
      if (value->isString()) return std::stod(value->string());
      return value->doubleValue();
    } catch (...) {
      foundation::print(std::string("ad simulator: the setting ") + key + " is not a number; ignored");
      return std::nullopt;
    }
  };
  auto outcome = AdOutcome::error();
  if (const auto time = setting("SimulatedAdDisplayTime"); time && *time >= 0) outcome.displayTime = *time;
  // Only a value of exactly 1 makes the default a fill. Any other value leaves an error outcome,
  // which still carries the display time if one of 0 or more was given.
  if (const auto fill = setting("SimulatedAdFill"); fill && *fill == 1) {
    auto filled = AdOutcome::fill(0, outcome.displayTime);
    setDefault(filled);
  } else {
    setDefault(outcome);
  }
  if (const auto rate = setting("SimulatedAdFillRate"); rate && *rate >= 0 && *rate <= 1) {
    const auto pinned = setting("SimulatedAdSeed");
    unsigned long long seed = 0;
    // A pinned seed in [0, 4e9) makes runs repeatable. Otherwise the injected source is used, and
    // failing that, two random_device draws are combined into 64 bits.
    if (pinned && *pinned >= 0 && *pinned < 4e9) {
      seed = static_cast<unsigned long long>(*pinned);
    } else {
      std::lock_guard lock(mutex_);
      if (launchSeed_) {
        seed = launchSeed_();
      } else {
        std::random_device device;
        seed = (static_cast<unsigned long long>(device()) << 32) ^ device();
      }
    }
    setFillRate(*rate, seed);
  }
}

AdOutcome AdSimulator::nextOutcome(const std::string& network, const std::string& format,
                                   const std::string& unitId, const foundation::Value::Dictionary& extras) {
  AdOutcome outcome;
  {
    std::lock_guard lock(mutex_);
    outcome = default_;
    if (fillRate_ >= 0) {
      // A small xorshift: the same seed gives the same run of fills and failures on every machine.
      randomState_ ^= randomState_ << 13;
      randomState_ ^= randomState_ >> 7;
      randomState_ ^= randomState_ << 17;
      // Example: a state whose remainder mod 1000000 is 250000 gives a draw of 0.25. That is a
      // fill at rate 0.3 and an error at rate 0.2. A rate of 1 always fills, and a rate of 0 never
      // does.
      const double draw = static_cast<double>(randomState_ % 1000000) / 1000000.0;
      const double displayTime = default_.displayTime;
      outcome = draw < fillRate_ ? AdOutcome::fill(0, displayTime) : AdOutcome::error();
      outcome.displayTime = displayTime;
    }
    // A queued outcome overrides both the default and the draw. The exact unit is tried before the
    // catch-all, and the first non-empty queue gives up its front entry.
    for (const auto& key : {keyOf(network, format, unitId), keyOf(network, format, "")}) {
      auto it = scripts_.find(key);
      if (it != scripts_.end() && !it->second.empty()) {
        outcome = it->second.front();
        it->second.pop_front();
        break;
      }
    }
  }
  // The log line is written after the lock is released and records the chosen kind and the request
  // time in seconds since 1970.
  foundation::Value::Dictionary line{{"network", network},
                                     {"format", format},
                                     {"unitId", unitId},
                                     {"extras", foundation::Value(extras)},
                                     {"outcome", kindName(outcome.kind)},
                                     {"time", foundation::Date::now().timeIntervalSince1970()}};
  firebase::JsonLinesSink::named(kRequestLog).append(foundation::Value(std::move(line)));
  return outcome;
}

void AdSimulator::deliver(const AdOutcome& outcome, std::function<void()> answer) {
  // Zero latency answers synchronously only when inline callbacks are on. Otherwise the answer
  // still waits for a later turn of the main queue.
  if (outcome.latency <= 0 && shared().inlineCallbacks()) {
    answer();
  } else if (outcome.latency > 0) {
    foundation::DispatchQueue::main().asyncAfter(outcome.latency, std::move(answer));
  } else {
    foundation::DispatchQueue::main().async(std::move(answer));
  }
}

std::vector<foundation::Value> AdSimulator::requests() const {
  return firebase::JsonLinesSink::named(kRequestLog).lines();
}

void AdSimulator::reset() {
  {
    std::lock_guard lock(mutex_);
    scripts_.clear();
    default_ = AdOutcome::error();
    fillRate_ = -1;
    inline_ = false;
  }
  firebase::JsonLinesSink::named(kRequestLog).clear();
}

}  // namespace admob
