/*
 * Shares the last saved wallpaper and opens the app's social pages from one shared object.
 * shareImage writes a PNG to caches and shows an activity sheet anchored on the current screen.
 * shareMessage drives a social composer, with a web intent as a fallback after a cancelled post.
 * shareToInstagramm hands over a file through a document controller, and shareMailFrom builds a
 * support mail with device details. Every handover that actually appears is appended to offers_,
 * and mail requests are logged in requestedMails_ even when none can be sent. lastSavedImage_
 * supplies the image for most paths, while url_ supplies only the web intent's image parameter.
 */
#include "catalogue/SharingSingletone.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "catalogue/AppShell.h"
#include "catalogue/BuildSettings.h"
#include "catalogue/DefaultsKeys.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/AlertController.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Window.h"

namespace tesvane {

namespace {

// The app's link when the app is there, else the web page (none: nothing opens).
void openPreferring(const std::string& appLink, const std::string& webLink) {
  auto& application = uikit::Application::sharedApplication();
  if (!appLink.empty() && application.canOpenURL(appLink)) {
    application.openURL(appLink);
  } else if (!webLink.empty()) {
    application.openURL(webLink);
  }
}

}  // namespace

std::shared_ptr<SharingSingletone> SharingSingletone::sharedManager() {
  // The function-local static is built once, on the first call, with thread-safe initialisation;
  // every later call returns that same object.
  static const auto instance = std::make_shared<SharingSingletone>();
  return instance;
}

void SharingSingletone::resetForTesting() {
  // Brings every piece of recorded and held state back to empty, so one test does not see
  // another's offers, image or controller.
  lastSavedImage_.reset();
  url_.reset();
  dic_.reset();
  offers_.clear();
  requestedMails_.clear();
}

bool SharingSingletone::present(const std::shared_ptr<uikit::ViewController>& presenter,
                                const std::shared_ptr<uikit::ViewController>& shown) {
  // A missing presenter, or one already showing a screen, is refused and the failure is logged.
  // The false result keeps callers from recording an offer.
  if (!presenter || presenter->presentedViewController()) {
    foundation::print("share: no free screen to show " + shown->className() + " from");
    return false;
  }
  presenter->presentViewController(shown, true);
  return true;
}

bool SharingSingletone::writeShareFile(const std::shared_ptr<uikit::Image>& image, const std::string& path) {
  auto& files = foundation::FileManager::defaultManager();
  // Any old file is removed first. If no PNG data can be made, or the write fails, the method
  // returns false and the path holds no image.
  if (files.fileExistsAtPath(path)) files.removeItemAtPath(path);
  auto bytes = image ? image->pngData() : std::nullopt;
  auto error = bytes ? files.writeAtomically(*bytes, path)
                     : std::optional<foundation::Error>(foundation::Error{"sharing", 1, "no image data"});
  if (error) {
    foundation::print("share file " + path + " not written: " + error->localizedDescription);
    return false;
  }
  return true;
}

// Shares the image last recorded as saved; when there is none, it only logs.
void SharingSingletone::shareImage() { shareImage(lastSavedImage_); }

void SharingSingletone::shareImage(const std::shared_ptr<uikit::Image>& image) {
  if (!image) {
    foundation::print("share: no saved wallpaper to share yet");
    return;
  }
  auto& files = foundation::FileManager::defaultManager();
  // Uses a fixed name in the caches directory, so each share overwrites the previous file.
  const std::string path = files.cachesDirectory() + "/" + kShareFileName;
  if (!writeShareFile(image, path)) return;
  // A failure to exclude the file from backup is only logged, and sharing goes on.
  if (auto error = files.setExcludedFromBackup(path)) {
    foundation::print("Error excluding " + std::string(kShareFileName) + " from backup " +
                      error->localizedDescription);
  }
  const std::string fileURL = foundation::Url::fileURL(path).absoluteString();
  const std::string link = buildSetting("AppStoreProductLink");
  std::vector<uikit::ActivityViewController::Item> items{
      {uikit::ActivityViewController::Item::Kind::text, shareMessage()},
      {uikit::ActivityViewController::Item::Kind::url, fileURL}};
  // The store link is added only when the build setting is configured; otherwise the sheet holds
  // just the message and the file.
  if (!link.empty()) items.push_back({uikit::ActivityViewController::Item::Kind::url, link});
  auto sheet = std::make_shared<uikit::ActivityViewController>(items);

  auto navigation = AppShell::centerNavigationController();
  // The sheet is presented from the top screen of the centre navigation stack; with no stack or an
  // empty stack, nothing is shown.
  auto presenter =
      navigation && !navigation->viewControllers().empty() ? navigation->viewControllers().back() : nullptr;
  if (!presenter) {
    foundation::print("share: no screen to show the sheet from");
    return;
  }
  // The layout's share anchor when there is one, else the middle of the screen: an iPad popover always has
  // a source.
  std::shared_ptr<uikit::View> anchor = presenter->view()->viewWithTag(kShareAnchorTag);
  if (anchor) {
    // If a direct subview carries the same tag, the last such subview becomes the anchor instead
    // of its parent.
    for (const auto& subview : anchor->subviews()) {
      if (subview->tag() == kShareAnchorTag) anchor = subview;
    }
  } else {
    anchor = presenter->view();
  }
  const auto size = anchor->bounds().size;
  sheet->setPopoverSourceView(anchor);
  // The 1x1 source rect sits at the anchor's centre; for example, bounds of 320 by 480 put it at
  // (160, 240).
  sheet->setSourceRect(uikit::Rect{{size.width / 2, size.height / 2}, {1, 1}});
  sheet->setPermittedArrowDirections(uikit::PopoverArrowDirection::down);
  // When the sheet cannot be presented from this screen, the method returns quietly and records
  // nothing.
  if (!sheet->canPresentFrom(*presenter)) return;
  Offer offer{"sheet", {}, {}, "", "", {fileURL}};
  for (const auto& item : items) offer.items.push_back(item.value);
  // The offer, which carries every sheet item's value, is kept only when the sheet is actually
  // presented.
  if (present(presenter, sheet)) offers_.push_back(std::move(offer));
}

std::string SharingSingletone::shareMessage() const {
  return foundation::Bundle::main().localizedString("shareMessage");
}

void SharingSingletone::shareToFacebookFrom(const std::shared_ptr<uikit::ViewController>& viewController) {
  // The Facebook post carries the localized share message and no link.
  shareMessage(shareMessage(), std::nullopt, social::ServiceType::facebook, viewController);
}

void SharingSingletone::shareToTwitterFrom(const std::shared_ptr<uikit::ViewController>& viewController) {
  // The Twitter text is the localized message, then a space, then the store link, so the text ends
  // in a space when no link is set.
  const std::string text = foundation::Bundle::main().localizedString("twShareMessage") + " " +
                           buildSetting("AppStoreProductLink");
  shareMessage(text, std::nullopt, social::ServiceType::twitter, viewController);
}

void SharingSingletone::shareMessage(const std::string& text, const std::optional<std::string>& link,
                                     social::ServiceType service,
                                     const std::shared_ptr<uikit::ViewController>& viewController) {
  auto composer = social::ComposeViewController::composeViewControllerForServiceType(service);
  // A service without a composer, or a missing presenter, ends the call with nothing shown.
  if (!composer || !viewController) return;
  composer->setInitialText(text);
  if (link) composer->addURL(*link);
  if (lastSavedImage_) composer->addImage(lastSavedImage_);
  const bool twitter = service == social::ServiceType::twitter;
  std::weak_ptr<SharingSingletone> weak = weak_from_this();
  // The handler holds the singleton weakly. A finished post only logs, and a cancelled one may
  // fall back to the web intent.
  composer->setCompletionHandler([weak, text, twitter](social::ComposeViewControllerResult result) {
    if (result == social::ComposeViewControllerResult::done) {
      foundation::print("Post Sucessful");
      return;
    }
    foundation::print("Post Canceled");
    auto self = weak.lock();
    auto& application = uikit::Application::sharedApplication();
    // The fallback applies only to Twitter, only while the singleton still exists, and only when
    // the Twitter app cannot be opened.
    if (!self || !twitter || application.canOpenURL("twitter://")) return;
    // Each query value is encoded on its own, so a "&" or "#" in the text cannot cut the link short.
    std::string intent = buildSetting("TwitterIntentURL");
    // With no TwitterIntentURL setting, the default intent page is used.
    if (intent.empty()) intent = "https://twitter.com/intent/tweet";
    intent += "?text=" + foundation::percentEncode(text) +
              "&image=" + foundation::percentEncode(self->url_.value_or(""));
    self->offers_.push_back(Offer{"twitter-web", {intent}, {}, "", "", {}});
    application.openURL(intent);
  });
  // The offer is recorded under the service's name with the text, plus the link and an image
  // marker when those are present.
  Offer offer{twitter ? "twitter" : "facebook", {text}, {}, "", "", {}};
  if (link) offer.items.push_back(*link);
  if (lastSavedImage_) offer.attachments.push_back("image");
  if (present(viewController, composer)) offers_.push_back(std::move(offer));
}

void SharingSingletone::shareToInstagramm(const std::shared_ptr<uikit::ViewController>& viewController) {
  if (!lastSavedImage_ || !viewController) {
    foundation::print("instagram: no saved wallpaper to hand over yet");
    return;
  }
  const std::string path =
      foundation::FileManager::defaultManager().documentsDirectory() + "/" + kInstagramFileName;
  if (!writeShareFile(lastSavedImage_, path)) return;
  const std::string fileURL = foundation::Url::fileURL(path).absoluteString();
  // The controller is held in a member so it stays alive while its menu is showing; each call
  // replaces the previous one.
  dic_ = setupControllerWithURL(fileURL);
  dic_->setUTI(kInstagramUTI);
  auto view = viewController->view();
  // The offer is recorded only when the open-in menu actually appears.
  if (dic_->presentOpenInMenuFromRect(view->frame(), view, true)) {
    offers_.push_back(Offer{"instagram", {kInstagramUTI}, {}, "", "", {fileURL}});
  }
}

std::shared_ptr<uikit::DocumentInteractionController> SharingSingletone::setupControllerWithURL(
    const std::string& fileURL) {
  return std::make_shared<uikit::DocumentInteractionController>(fileURL);
}

void SharingSingletone::shareMailFrom(const std::shared_ptr<uikit::ViewController>& viewController,
                                      const std::string& wallpaperID) {
  // The request is logged before the account check, so requests made on devices without mail still
  // appear.
  requestedMails_.push_back(wallpaperID);
  if (!messageui::MailComposeViewController::canSendMail()) {
    foundation::print("support mail " + wallpaperID + ": no mail account on this device");
    return;
  }
  auto composer = std::make_shared<messageui::MailComposeViewController>();
  composer->setMailComposeDelegate(weak_from_this());
  const std::string subject = "Tesvane";
  const std::string support = buildSetting("SupportEmail");
  std::vector<std::string> recipients;
  // An empty SupportEmail setting leaves the recipient list empty.
  if (!support.empty()) recipients.push_back(support);
  composer->setToRecipients(recipients);
  composer->setSubject(subject);
  auto& bundle = foundation::Bundle::main();
  const std::string versionLine = subject + ", version - " + bundle.shortVersionString();
  const std::string systemLine =
      "System - " + platformString() + ", " + uikit::Device::currentDevice().systemVersion() + ", " +
      bundle.localizedString("locale") + ", " + foundation::Locale::current().countryCode().value_or("");
  // The body is HTML: five line breaks, then the version line, then the system line, then the
  // wallpaper id.
  const std::string body =
      "<br><br><br><br><br>" + versionLine + " </br>" + systemLine + "</br>" + wallpaperID;
  composer->setMessageBody(body, true);
  if (present(viewController, composer)) offers_.push_back(Offer{"mail", {}, recipients, subject, body, {}});
}

void SharingSingletone::mailComposeControllerDidFinishWithResult(
    const std::shared_ptr<messageui::MailComposeViewController>& controller, messageui::MailComposeResult,
    std::optional<foundation::Error>) {
  // The composer is dismissed whatever the result or error.
  if (controller) controller->dismissViewControllerAnimated(true);
}

std::string SharingSingletone::platformString() {
  return platformString(uikit::Device::currentDevice().machine());
}

std::string SharingSingletone::platformString(const std::string& machine) {
  static const std::vector<std::pair<std::vector<std::string>, std::string>> names{
      {{"iPhone1,1"}, "iPhone2G"},
      {{"iPhone1,2"}, "iPhone3G"},
      {{"iPhone2,1"}, "iPhone3GS"},
      {{"iPhone3,1", "iPhone3,2", "iPhone3,3"}, "iPhone4"},
      {{"iPhone4,1"}, "iPhone4S"},
      {{"iPhone5,1", "iPhone5,2"}, "iPhone5"},
      {{"iPhone5,3", "iPhone5,4"}, "iPhone5c"},
      {{"iPhone6,1", "iPhone6,2"}, "iPhone5s"},
      {{"iPhone7,1"}, "iPhone6plus"},
      {{"iPhone7,2"}, "iPhone6"},
      {{"iPod1,1"}, "iPodTouch1"},
      {{"iPod2,1"}, "iPodTouch2"},
      {{"iPod3,1"}, "iPodTouch3"},
      {{"iPod4,1"}, "iPodTouch4"},
      {{"iPod5,1"}, "iPodTouch5"},
  };
  // Returns the first listed name whose identifiers include the machine; for example, "iPhone5,3"
  // gives "iPhone5c".
  for (const auto& [machines, name] : names) {
    for (const auto& candidate : machines) {
      if (candidate == machine) return name;
    }
  }
  // iPad identifiers and any unlisted identifier come back unchanged; only "i386" and "x86_64"
  // read "Simulator".
  if (machine.find("iPad") != std::string::npos) return machine;
  if (machine == "i386" || machine == "x86_64") return "Simulator";
  return machine;
}

bool SharingSingletone::validateEmail(const std::string& text) {
  // Longer text is no address. The pattern "[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,6}", by hand: the
  // last dot of the domain starts the letters-only ending.
  if (text.size() > 254) return false;
  const auto at = text.find('@');
  // The first '@' splits the text, and an empty local part is rejected. A second '@' falls into
  // the domain and fails its character check.
  if (at == std::string::npos || at == 0) return false;
  const auto in = [](std::string_view allowed) {
    return [allowed](char c) {
      return std::isalnum(static_cast<unsigned char>(c)) != 0 || allowed.find(c) != std::string_view::npos;
    };
  };
  const std::string_view all(text);
  const auto local = all.substr(0, at);
  const auto domain = all.substr(at + 1);
  const auto dot = domain.rfind('.');
  // A domain with no dot, or one that starts with a dot, is rejected; an empty domain has no dot
  // at all.
  if (dot == std::string_view::npos || dot == 0) return false;
  const auto ending = domain.substr(dot + 1);
  return std::all_of(local.begin(), local.end(), in("._%+-")) &&
         std::all_of(domain.begin(), domain.end(), in(".-")) && ending.size() >= 2 && ending.size() <= 6 &&
         std::all_of(ending.begin(), ending.end(),
                     [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; });
}

void SharingSingletone::showAlertController(const std::string& title, const std::string& message,
                                            const std::shared_ptr<uikit::ViewController>& viewController) {
  // Without a presenter nothing is shown; the single action has no handler.
  if (!viewController) return;
  auto alert =
      uikit::AlertController::alertControllerWithTitle(title, message, uikit::AlertControllerStyle::alert);
  alert->addAction(
      uikit::AlertAction::actionWithTitle("\u041e\u041a", uikit::AlertActionStyle::defaultStyle, nullptr));
  viewController->presentViewController(alert, true);
}

// Follows the chain of presented screens from the key window's root; with no key window the result
// is none.
std::shared_ptr<uikit::ViewController> SharingSingletone::topMostController() {
  auto window = uikit::Application::sharedApplication().keyWindow();
  auto top = window ? window->rootViewController() : nullptr;
  while (top && top->presentedViewController()) top = top->presentedViewController();
  return top;
}

void SharingSingletone::disableNextAdOnStart() {
  auto& defaults = foundation::UserDefaults::standard();
  // The flag is written and synchronized at once, before the caller opens a link that may take the
  // app to the background.
  defaults.setBool(true, defaultskeys::kDisableNextAdOnStart);
  defaults.synchronize();
}

}  // namespace tesvane

namespace tesvane {

void SharingSingletone::fbPress() {
  disableNextAdOnStart();
  const std::string page = buildSetting("FacebookPageID");
  // The app link is used only when a page id is set; otherwise the web page is opened, and if
  // neither is set nothing opens.
  openPreferring(page.empty() ? "" : "fb://profile/" + page, buildSetting("FacebookPageURL"));
}

void SharingSingletone::instaPress() {
  disableNextAdOnStart();
  const std::string handle = buildSetting("InstagramHandle");
  if (handle.empty()) return;
  // The handle is percent-encoded. There is no web fallback, so without the app installed nothing
  // opens.
  const std::string link = "instagram://user?username=" + foundation::percentEncode(handle);
  openPreferring(link, "");
}

void SharingSingletone::twPress() {
  disableNextAdOnStart();
  const std::string handle = buildSetting("TwitterHandle");
  // The app link is used when a handle is set and the app can open it; otherwise the configured
  // profile URL is opened, if there is one.
  openPreferring(handle.empty() ? "" : "twitter://user?screen_name=" + foundation::percentEncode(handle),
                 buildSetting("TwitterProfileURL"));
}

}  // namespace tesvane
