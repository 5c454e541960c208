/*
 * Simulates the Amplitude client. Identify, set-user-id and event lines are appended to the
 * "amplitude.jsonl" sink, each stamped with the time and the current user id. The user id is kept
 * in a JSON file under the container's Library/Amplitude and read lazily, once per launch, by
 * `loadIfNeeded`. The methods that touch the key or the id hold the mutex. Until a non-empty API
 * key is set, properties and events are dropped with a console line, while a user id is still
 * stored.
 */
#include "platform/amplitude/Amplitude.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/firebase/JsonLinesSink.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DeviceHome.h"
#include "platform/foundation/FileManager.h"

namespace amplitude {

namespace {

firebase::JsonLinesSink& sink() { return firebase::JsonLinesSink::named("amplitude.jsonl"); }

std::string userIdPath() {
  // Directory creation errors are ignored; the path is rebuilt on every read and write.
  auto dir = std::filesystem::path(foundation::DeviceHome::containerPath()) / "Library" / "Amplitude";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return (dir / "user.json").string();
}

foundation::Value idValue(const std::optional<std::string>& id) {
  // An absent id becomes a null value, both in the file and on each line.
  return id ? foundation::Value(*id) : foundation::Value();
}

// Only property-list values can be sent; the rest is dropped with a console line.
foundation::Value::Dictionary sendable(const Amplitude::Properties& properties, const std::string& context) {
  foundation::Value::Dictionary out;
  for (const auto& [key, value] : properties) {
    if (value.isPropertyList() && !value.isData()) {
      // Dates are sent as ISO 8601 strings, and data values are dropped. For example, {"when": a
      // date, "blob": data} sends "when" as a string and drops "blob" with a console line.
      out[key] = value.isDate() ? foundation::Value(value.ifDate()->iso8601()) : value;
    } else {
      foundation::print("amplitude: property " + key + " of " + context +
                        " dropped (not a property-list value)");
    }
  }
  return out;
}

}  // namespace

Amplitude& Amplitude::instance() {
  // A function-local static, initialised once and thread-safely, on first use.
  static Amplitude client;
  return client;
}

void Amplitude::loadIfNeeded() {
  if (loaded_) return;
  // Set before reading, so a missing or unreadable file is not retried within a launch.
  loaded_ = true;
  std::ifstream in(userIdPath(), std::ios::binary);
  if (!in) return;
  std::ostringstream text;
  text << in.rdbuf();
  auto parsed = foundation::Value::fromJson(text.str());
  // A file without a string "user_id" leaves the current id as it is.
  if (parsed && parsed.value->get("user_id").isString()) userId_ = parsed.value->get("user_id").string();
}

void Amplitude::persistUserId() {
  foundation::Value::Dictionary d;
  d["user_id"] = idValue(userId_);
  // A short write (full disk) must not replace the id kept before.
  if (foundation::FileManager::defaultManager().writeAtomically(foundation::Value(d).toJson(),
                                                                userIdPath())) {
    foundation::print("amplitude: could not write the user id; the one kept before stays");
  }
}

void Amplitude::append(foundation::Value::Dictionary line) {
  // Written last, so these override any "time" or "user_id" keys the caller put in.
  line["time"] = foundation::Date::now().iso8601();
  line["user_id"] = idValue(userId_);
  sink().append(foundation::Value(std::move(line)));
}

void Amplitude::initializeApiKey(const std::string& apiKey) {
  std::lock_guard lock(mutex_);
  loadIfNeeded();
  // The call returns before assignment, so an empty key leaves any earlier key in place.
  if (apiKey.empty()) {
    foundation::print("amplitude: an empty API key; events will not be sent");
    return;
  }
  apiKey_ = apiKey;
}

bool Amplitude::isInitialized() const {
  std::lock_guard lock(mutex_);
  return !apiKey_.empty();
}

std::optional<std::string> Amplitude::userId() const {
  std::lock_guard lock(mutex_);
  // The stored id is read even through this const accessor; the mutex is already held.
  const_cast<Amplitude*>(this)->loadIfNeeded();
  return userId_;
}

void Amplitude::setUserId(const std::optional<std::string>& userId) {
  std::lock_guard lock(mutex_);
  loadIfNeeded();
  userId_ = userId;
  // The id is stored even before initialisation, but the line is logged only once a key is set.
  persistUserId();
  if (apiKey_.empty()) return;
  foundation::Value::Dictionary line;
  line["type"] = "set_user_id";
  append(std::move(line));
}

void Amplitude::setUserProperties(const Properties& properties) {
  std::lock_guard lock(mutex_);
  loadIfNeeded();
  if (apiKey_.empty()) {
    foundation::print("amplitude: user properties before initialisation dropped");
    return;
  }
  foundation::Value::Dictionary line;
  line["type"] = "identify";
  line["user_properties"] = sendable(properties, "user properties");
  append(std::move(line));
}

void Amplitude::logEvent(const std::string& eventType, const std::optional<Properties>& properties) {
  std::lock_guard lock(mutex_);
  loadIfNeeded();
  if (apiKey_.empty()) {
    foundation::print("amplitude: event " + eventType + " before initialisation dropped");
    return;
  }
  if (eventType.empty()) {
    foundation::print("amplitude: an event without a name dropped");
    return;
  }
  foundation::Value::Dictionary line;
  line["type"] = "event";
  line["event_type"] = eventType;
  // Absent properties are sent as an empty dictionary.
  line["event_properties"] = properties ? sendable(*properties, eventType) : foundation::Value::Dictionary{};
  append(std::move(line));
}

std::string Amplitude::sinkPath() { return sink().path(); }

void Amplitude::presetUserId(const std::optional<std::string>& userId) {
  std::lock_guard lock(mutex_);
  // Marked as loaded so that a later call does not read the file over the preset id.
  loaded_ = true;
  userId_ = userId;
  persistUserId();
}

std::vector<foundation::Value> Amplitude::sentLines() const { return sink().lines(); }

std::vector<foundation::Value> Amplitude::sentEvents() const {
  std::vector<foundation::Value> events;
  for (auto& line : sink().lines()) {
    // Keeps only "event" lines, leaving out identify and set-user-id lines.
    if (line.get("type") == foundation::Value("event")) events.push_back(std::move(line));
  }
  return events;
}

void Amplitude::relaunchForTesting() {
  std::lock_guard lock(mutex_);
  apiKey_.clear();
  userId_.reset();
  // Keeps the file and the sink; the next call reads the stored id again, as after a launch.
  loaded_ = false;
}

void Amplitude::resetForTesting() {
  std::lock_guard lock(mutex_);
  apiKey_.clear();
  userId_.reset();
  // Nothing is left to load, because the file is removed and the sink cleared below.
  loaded_ = true;
  std::error_code ec;
  std::filesystem::remove(userIdPath(), ec);
  sink().clear();
}

}  // namespace amplitude
