#include "platform/admob/AdSimulator.h"

#include "platform/firebase/JsonLinesSink.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DispatchQueue.h"

namespace admob {

namespace {

constexpr const char* kRequestLog = "ads.jsonl";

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
  scripts_[keyOf(network, format, unitId)].push_back(std::move(outcome));
}

void AdSimulator::setDefault(AdOutcome outcome) {
  std::lock_guard lock(mutex_);
  default_ = std::move(outcome);
}

AdOutcome AdSimulator::nextOutcome(const std::string& network, const std::string& format,
                                   const std::string& unitId, const foundation::Value::Dictionary& extras) {
  AdOutcome outcome;
  {
    std::lock_guard lock(mutex_);
    outcome = default_;
    for (const auto& key : {keyOf(network, format, unitId), keyOf(network, format, "")}) {
      auto it = scripts_.find(key);
      if (it != scripts_.end() && !it->second.empty()) {
        outcome = it->second.front();
        it->second.pop_front();
        break;
      }
    }
  }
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
  if (outcome.latency > 0) {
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
  }
  firebase::JsonLinesSink::named(kRequestLog).clear();
}

}  // namespace admob
