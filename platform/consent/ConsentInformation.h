#pragma once
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"

namespace consent {

enum class ConsentStatus { unknown = 0, nonPersonalized = 1, personalized = 2 };
enum class ConsentRegion { eea, outside, unknown };

// The ad-consent status service. The status persists in the container; the region of the request and the
// outcome of the next update are set by tests, the driver or the setting "ConsentRegion" ("eea", "outside",
// "unknown"; unknown when unset).
class ConsentInformation {
 public:
  using UpdateCallback = std::function<void(std::optional<foundation::Error>)>;

  static ConsentInformation& sharedInstance();

  // The answer comes on main.
  void requestConsentInfoUpdateForPublisherIdentifiers(const std::vector<std::string>& identifiers,
                                                       UpdateCallback callback);
  ConsentStatus consentStatus() const;
  void setConsentStatus(ConsentStatus status);
  // Known after an update has answered.
  bool isRequestLocationInEEAOrUnknown() const;

  // Test hooks and driver controls.
  void setRegion(ConsentRegion region);
  void failNextUpdate(std::string description);
  std::vector<std::string> log() const;
  void resetForTesting();

 private:
  ConsentRegion region() const;
  mutable std::mutex mutex_;
  std::optional<ConsentRegion> region_;
  bool answeredInEEAOrUnknown_ = true;
  std::optional<std::string> nextError_;
  std::vector<std::string> log_;
};

const char* consentStatusName(ConsentStatus status);

}  // namespace consent
