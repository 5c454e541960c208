#pragma once
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace social {

// The social network's own SDK as the application delegate hands it the launch and the URLs of the older
// entry point. It answers YES for the URLs of its own log-in return scheme ("fb" + the app id setting) once
// started; everything else is not its URL.
class SocialSdk {
 public:
  static SocialSdk& shared();

  void didFinishLaunchingWithOptions(const foundation::Value& launchOptions);
  bool openURL(const std::string& url, const std::string& sourceApplication,
               const foundation::Value& annotation);

  bool isStarted() const { return started_; }
  // The URLs it was handed, in order.
  const std::vector<std::string>& openedURLs() const { return openedURLs_; }
  void resetForTesting();

 private:
  SocialSdk() = default;
  bool started_ = false;
  std::vector<std::string> openedURLs_;
};

}  // namespace social
