#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/tracking/TrackingAuthorizationStatus.h"

namespace tracking {

// The tracking-permission service. The status persists in the container like the system keeps it. While it
// is not determined, a request shows the prompt, which the driver (or a test) answers; once decided, a
// request answers at once without a prompt. The callback runs exactly once, on a background global queue.
class TrackingManager {
 public:
  using Completion = std::function<void(TrackingAuthorizationStatus)>;

  // False on systems without the service: the device's system version is before 14.
  static bool isAvailable();
  static TrackingAuthorizationStatus trackingAuthorizationStatus();
  static void requestTrackingAuthorization(Completion completion);

  // Test hooks and driver controls.
  static bool isPromptShowing();
  // Answers the prompt on screen (stores the status, calls every waiting completion); false without a prompt.
  static bool answerTrackingPrompt(TrackingAuthorizationStatus status);
  // Presets the stored status (a user who decided in Settings).
  static void setTrackingAuthorizationStatus(TrackingAuthorizationStatus status);
  // What the app asked, in order ("status", "request", "prompt", "answer <status>").
  static std::vector<std::string> log();
  static void resetForTesting();
};

}  // namespace tracking
