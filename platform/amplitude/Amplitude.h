#pragma once
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace amplitude {

// Event analytics client. Every event, user-property update and user-id change is appended as one JSON line
// to `amplitude.jsonl` under the home's analytics folder; each line carries the user id current at that
// moment:
//   {"time":"<ISO 8601>","type":"event","event_type":"...","user_id":"..."|null,"event_properties":{...}}
//   {"time":"<ISO 8601>","type":"identify","user_id":...,"user_properties":{...}}
//   {"time":"<ISO 8601>","type":"set_user_id","user_id":...}
// The user id is kept on disk like the vendor client does, so it survives a relaunch. Any thread; fire and
// forget; no error path. Calls before `initializeApiKey` are dropped with a console line.
class Amplitude {
 public:
  using Properties = foundation::Value::Dictionary;

  static Amplitude& instance();

  void initializeApiKey(const std::string& apiKey);
  bool isInitialized() const;
  std::optional<std::string> userId() const;
  void setUserId(const std::optional<std::string>& userId);
  // Property values that are not property-list values are dropped with a console line.
  void setUserProperties(const Properties& properties);
  void logEvent(const std::string& eventType, const std::optional<Properties>& properties = {});

  static std::string sinkPath();

  // Test hooks.
  // The persisted user id as another launch of the client left it (none: no id).
  void presetUserId(const std::optional<std::string>& userId);
  std::vector<foundation::Value> sentLines() const;
  // Only the events, in order.
  std::vector<foundation::Value> sentEvents() const;
  // Forget the key, the user id (on disk too) and the sink (a fresh install).
  void resetForTesting();
  // Forget the key and what is held in memory, keeping the disk (the next launch of the same install).
  void relaunchForTesting();

 private:
  Amplitude() = default;
  void loadIfNeeded();
  void persistUserId();
  void append(foundation::Value::Dictionary line);

  mutable std::mutex mutex_;
  bool loaded_ = false;
  std::string apiKey_;
  std::optional<std::string> userId_;
};

}  // namespace amplitude
