/*
 * Checks analytics event and user-property names and appends each accepted record as one JSON line
 * through the shared sink for "firebase.jsonl". Names must start with a letter and continue with
 * letters, digits or underscores. A bad event name is only counted in an atomic, while a bad
 * property name is printed. Event parameters are filtered to text and numbers, with Booleans
 * turned into 0/1. The read-back hooks reparse the sink file, so they see every line in it.
 */
#include "platform/firebase/Analytics.h"

#include <atomic>
#include <cctype>

#include "platform/firebase/JsonLinesSink.h"
#include "platform/foundation/Console.h"

namespace firebase {

namespace {

// Every call returns the same registered sink, so these writes share one lock with any other
// writer of the file name.
JsonLinesSink& sink() { return JsonLinesSink::named("firebase.jsonl"); }

// A process-wide count, atomic because events may be logged from any thread.
std::atomic<int> gDropped{0};

// [A-Za-z][A-Za-z0-9_]{0,maxLength-1}
bool isValidName(const std::string& name, std::size_t maxLength) {
  // The limit counts bytes, so 41 characters fail when maxLength is 40.
  if (name.empty() || name.size() > maxLength) return false;
  // The unsigned char cast keeps the ctype functions defined for bytes above 127.
  if (!std::isalpha(static_cast<unsigned char>(name[0]))) return false;
  for (char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  }
  return true;
}

foundation::Value timestamped(const char* type, const std::string& name) {
  foundation::Value::Dictionary line;
  line["time"] = foundation::Date::now().iso8601();
  line["type"] = type;
  line["name"] = name;
  return line;
}

}  // namespace

void Analytics::logEventWithName(const std::string& name, const std::optional<Parameters>& parameters) {
  if (!isValidName(name, 40)) {
    ++gDropped;
    return;
  }
  foundation::Value line = timestamped("event", name);
  foundation::Value::Dictionary sent;
  if (parameters) {
    for (const auto& [key, value] : *parameters) {
      if (value.isString() || value.isInteger() || value.isDouble()) {
        sent[key] = value;
      } else if (value.isBool()) {
        // Booleans become integers: true is sent as 1, false as 0.
        sent[key] = static_cast<std::int64_t>(*value.ifBool() ? 1 : 0);
      } else {
        // Null and every other non-scalar kind is dropped here; the event is still sent with the
        // remaining parameters.
        foundation::print("analytics: parameter " + key + " of " + name +
                          " dropped (not a text or a number)");
      }
    }
  }
  (*line.ifDictionary())["parameters"] = std::move(sent);
  sink().append(line);
}

void Analytics::setUserPropertyString(const std::optional<std::string>& value, const std::string& name) {
  if (!isValidName(name, 24)) {
    foundation::print("analytics: user property name " + name + " is not valid; dropped");
    return;
  }
  // An absent value is written as JSON null, which clears the property.
  foundation::Value line = timestamped("user_property", name);
  (*line.ifDictionary())["value"] = value ? foundation::Value(*value) : foundation::Value();
  sink().append(line);
}

std::string Analytics::sinkPath() { return sink().path(); }

int Analytics::droppedEventCount() { return gDropped.load(); }

std::vector<foundation::Value> Analytics::sentLines() { return sink().lines(); }

std::vector<foundation::Value> Analytics::sentEvents() {
  std::vector<foundation::Value> events;
  for (auto& line : sink().lines()) {
    // Only lines whose type is exactly "event" are kept; user_property lines and any other type
    // are skipped.
    if (line.get("type") == foundation::Value("event")) events.push_back(std::move(line));
  }
  return events;
}

void Analytics::resetForTesting() {
  // Clearing the sink deletes the file itself, not only this service's lines.
  gDropped = 0;
  sink().clear();
}

}  // namespace firebase
