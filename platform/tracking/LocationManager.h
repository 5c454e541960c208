#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/tracking/LocationAuthorizationStatus.h"
#include "platform/tracking/LocationManagerDelegate.h"

namespace tracking {

// The location-permission prompt. The status is kept in the container like the system keeps it; while it is
// not determined, a when-in-use request shows the prompt, which the driver (or a test, or the setting
// "LocationPromptAnswer") answers. Delegates are held weakly and called on the main queue.
class LocationManager : public std::enable_shared_from_this<LocationManager> {
 public:
  static std::shared_ptr<LocationManager> make();

  static LocationAuthorizationStatus authorizationStatus();

  // Setting a delegate delivers the current status to it once, on the next turn of the main queue.
  void setDelegate(std::weak_ptr<LocationManagerDelegate> delegate);
  std::shared_ptr<LocationManagerDelegate> delegate() const;
  void requestWhenInUseAuthorization();

  // Test hooks and driver controls.
  static bool isPromptShowing();
  // Answers the prompt on screen: stores the status and tells the delegate of every manager that asked.
  static bool answerLocationPrompt(LocationAuthorizationStatus status);
  static void setAuthorizationStatus(LocationAuthorizationStatus status);
  static std::vector<std::string> log();
  static void resetForTesting();

 private:
  LocationManager() = default;
  void notify(LocationAuthorizationStatus status);
  std::weak_ptr<LocationManagerDelegate> delegate_;
};

}  // namespace tracking
