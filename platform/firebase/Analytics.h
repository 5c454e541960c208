#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace firebase {

// Event analytics. Every event and user property is appended as one JSON line to `firebase.jsonl` under the
// home's analytics folder:
//   {"time":"<ISO 8601>","type":"event","name":"...","parameters":{...}}
//   {"time":"<ISO 8601>","type":"user_property","name":"...","value":"..." | null}
// Fire and forget, from any thread.
class Analytics {
 public:
  using Parameters = std::map<std::string, foundation::Value>;

  // A name that is empty or not [A-Za-z][A-Za-z0-9_]{0,39} is dropped silently (counted). Parameter values
  // must be text, integers or doubles (Booleans are sent as 0/1); any other value is dropped with a console
  // line and the event is still sent.
  static void logEventWithName(const std::string& name, const std::optional<Parameters>& parameters = {});
  // A property name must follow the same rule as event names (at most 24 characters); none clears it.
  static void setUserPropertyString(const std::optional<std::string>& value, const std::string& name);

  // The sink file of this service.
  static std::string sinkPath();

  // Test hooks.
  // Events dropped for an invalid name since the start (or the last reset).
  static int droppedEventCount();
  // Every line of the sink, parsed, in order.
  static std::vector<foundation::Value> sentLines();
  // Only the events (type "event"), in order.
  static std::vector<foundation::Value> sentEvents();
  static void resetForTesting();
};

}  // namespace firebase
