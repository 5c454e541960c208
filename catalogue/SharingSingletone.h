#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/messageui/MailComposeViewController.h"
#include "platform/social/ComposeViewController.h"
#include "platform/uikit/ActivityViewController.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/ViewController.h"

namespace tesvane {

// The one way out to other apps: the share sheet for the last saved wallpaper, social posts, the Instagram
// hand-off, the support mail and the product's social pages. Main queue only.
class SharingSingletone : public messageui::MailComposeViewControllerDelegate,
                          public std::enable_shared_from_this<SharingSingletone> {
 public:
  static constexpr const char* kShareFileName = "image.jpeg";
  static constexpr const char* kInstagramFileName = "image.igo";
  static constexpr const char* kInstagramUTI = "com.instagram.exclusivegram";
  static constexpr const char* kShareAnchorTagName = "1002";
  static constexpr long kShareAnchorTag = 1002;

  static std::shared_ptr<SharingSingletone> sharedManager();

  const std::shared_ptr<uikit::Image>& lastSavedImage() const { return lastSavedImage_; }
  void setLastSavedImage(std::shared_ptr<uikit::Image> image) { lastSavedImage_ = std::move(image); }
  const std::optional<std::string>& url() const { return url_; }
  void setUrl(std::optional<std::string> url) { url_ = std::move(url); }
  const std::shared_ptr<uikit::DocumentInteractionController>& dic() const { return dic_; }

  // The share sheet with the last saved image; nothing without one.
  void shareImage();
  void shareImage(const std::shared_ptr<uikit::Image>& image);
  std::string shareMessage() const;
  void shareToFacebookFrom(const std::shared_ptr<uikit::ViewController>& viewController);
  void shareToTwitterFrom(const std::shared_ptr<uikit::ViewController>& viewController);
  void shareMessage(const std::string& text, const std::optional<std::string>& link,
                    social::ServiceType service,
                    const std::shared_ptr<uikit::ViewController>& viewController);
  void shareToInstagramm(const std::shared_ptr<uikit::ViewController>& viewController);
  // The support mail with `wallpaperID` on its last line.
  void shareMailFrom(const std::shared_ptr<uikit::ViewController>& viewController,
                     const std::string& wallpaperID);
  void mailComposeControllerDidFinishWithResult(
      const std::shared_ptr<messageui::MailComposeViewController>& controller,
      messageui::MailComposeResult result, std::optional<foundation::Error> error) override;
  static std::string platformString();
  static std::string platformString(const std::string& machine);
  // The next start interstitial is skipped: the user leaves the application on purpose.
  void disableNextAdOnStart();
  // The product's social pages: the app when it is installed, else the web page (Instagram: the app only).
  void fbPress();
  void instaPress();
  void twPress();
  static bool validateEmail(const std::string& text);
  void showAlertController(const std::string& title, const std::string& message,
                           const std::shared_ptr<uikit::ViewController>& viewController);
  static std::shared_ptr<uikit::ViewController> topMostController();
  std::shared_ptr<uikit::DocumentInteractionController> setupControllerWithURL(const std::string& fileURL);

  // Test hooks and driver: what was offered to the user, in order.
  struct Offer {
    std::string kind;  // "sheet", "facebook", "twitter", "twitter-web", "instagram", "mail"
    std::vector<std::string> items;
    std::vector<std::string> recipients;
    std::string subject;
    std::string body;
    std::vector<std::string> attachments;
  };
  const std::vector<Offer>& offers() const { return offers_; }
  // The wallpaper ids of the support mails asked for, in order.
  const std::vector<std::string>& requestedMails() const { return requestedMails_; }
  void resetForTesting();

 private:
  // Writes the image's PNG bytes to `path` in place of any older file; false (console line) when it failed,
  // so no older file is offered instead.
  static bool writeShareFile(const std::shared_ptr<uikit::Image>& image, const std::string& path);
  // False (console line) when there is no presenter or it already shows something: nothing is offered then.
  static bool present(const std::shared_ptr<uikit::ViewController>& presenter,
                      const std::shared_ptr<uikit::ViewController>& shown);

  std::shared_ptr<uikit::Image> lastSavedImage_;
  std::optional<std::string> url_;
  std::shared_ptr<uikit::DocumentInteractionController> dic_;
  std::vector<Offer> offers_;
  std::vector<std::string> requestedMails_;
};

}  // namespace tesvane
