/*
 * Holds the one shared sharing service, created on first use. Each social button first sets the
 * user-defaults flag that skips the next start ad. It then reads its page from the main bundle's
 * info dictionary and opens the app link when the system can open it, else the web link. An unset
 * key means that link is skipped.
 */
#include "shell/SharingSingletone.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/Application.h"

namespace tesvane {

namespace {

std::string setting(const char* key) {
  const auto value = foundation::Bundle::main().objectForInfoDictionaryKey(key);
  // A missing or non-string key gives an empty string, which callers treat as not set.
  return value && value->isString() ? value->string() : "";
}

// The app's link when the app is there, else the web page (none: nothing opens).
void openPreferring(const std::string& appLink, const std::string& webLink) {
  auto& application = uikit::Application::sharedApplication();
  // Only the app link is checked with canOpenURL; the web link is opened as given.
  if (!appLink.empty() && application.canOpenURL(appLink)) {
    application.openURL(appLink);
  } else if (!webLink.empty()) {
    application.openURL(webLink);
  }
}

}  // namespace

std::shared_ptr<SharingSingletone> SharingSingletone::sharedManager() {
  // A function-local static, built once on the first call and then returned to every caller.
  static const auto instance = std::make_shared<SharingSingletone>();
  return instance;
}

void SharingSingletone::shareMailFrom(const std::shared_ptr<uikit::ViewController>&,
                                      const std::string& wallpaperID) {
  requestedMails_.push_back(wallpaperID);
  foundation::print("support mail " + wallpaperID + ": no mail composer on this device");
}

void SharingSingletone::disableNextAdOnStart() {
  auto& defaults = foundation::UserDefaults::standard();
  defaults.setBool(true, "kDisableNextAdOnStart");
  // Written out at once.
  defaults.synchronize();
}

}  // namespace tesvane

namespace tesvane {

void SharingSingletone::fbPress() {
  disableNextAdOnStart();
  const std::string page = setting("FacebookPageID");
  // An empty page ID gives an empty app link, so only the web page is tried.
  openPreferring(page.empty() ? "" : "fb://profile/" + page, setting("FacebookPageURL"));
}

void SharingSingletone::instaPress() {
  disableNextAdOnStart();
  const std::string handle = setting("InstagramHandle");
  if (handle.empty()) return;
  // The handle is percent-encoded so it can't break the query. There is no web fallback, so
  // nothing opens when the app can't be opened.
  const std::string link = "instagram://user?username=" + foundation::percentEncode(handle);
  openPreferring(link, "");
}

void SharingSingletone::twPress() {
  disableNextAdOnStart();
  const std::string handle = setting("TwitterHandle");
  openPreferring(handle.empty() ? "" : "twitter://user?screen_name=" + foundation::percentEncode(handle),
                 setting("TwitterProfileURL"));
}

}  // namespace tesvane
