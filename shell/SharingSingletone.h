#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/ViewController.h"

namespace tesvane {

// The sharing service. Here only what the popups and the rate prompt reach; the share sheets and the mail
// composer come with the sharing screens.
class SharingSingletone {
 public:
  static std::shared_ptr<SharingSingletone> sharedManager();

  // The support mail with `wallpaperID` on its last line (recorded; no composer yet).
  void shareMailFrom(const std::shared_ptr<uikit::ViewController>& viewController,
                     const std::string& wallpaperID);
  // The next start interstitial is skipped: the user leaves the application on purpose.
  void disableNextAdOnStart();
  // The product's social pages: the app when it is installed, else the web page (Instagram: the app only).
  void fbPress();
  void instaPress();
  void twPress();

  // Test hook: the texts of the mails asked for, in order.
  const std::vector<std::string>& requestedMails() const { return requestedMails_; }

 private:
  std::vector<std::string> requestedMails_;
};

}  // namespace tesvane
