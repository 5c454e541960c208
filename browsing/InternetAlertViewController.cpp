/*
 * Shows a coloured banner at the top of a screen to report network state. Reachability
 * notifications and viewWillAppear call checkInternetStatus, which runs at most once a second and
 * passes the asynchronous result to applyInternetStatus. That method looks at the process-wide
 * offline flag, whether a banner is down and whether any controller up the chain is presenting.
 * From these it shows "no connection", shows "connected" and hides it three seconds later, or does
 * nothing. changeBannerStatus and hideBanner slide the lazily built banner in and out, and
 * updateTextInBanner sizes its label.
 */
#include "browsing/InternetAlertViewController.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include "catalogue/DataParseSingleton.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TextMetrics.h"

namespace tesvane {

namespace {

// One flag for the whole process, shared by every instance, so a second screen knows the offline
// state was already reported.
std::atomic<bool>& offlineFlag() {
  static std::atomic<bool> flag{false};
  return flag;
}

// The slide's length, as the single-precision value the screens were tuned with.
constexpr double kSlideDuration = static_cast<double>(0.2f);
constexpr double kLabelWidthFactor = static_cast<double>(0.9f);
constexpr double kThrottle = 1.0;
constexpr double kConnectedNoticeTime = 3.0;

double mainScreenWidth() { return uikit::Screen::mainScreen().bounds().size.width; }

// Read at every call: the banner follows rotation and tests switch devices.
bool isPad() { return uikit::Device::currentDevice().userInterfaceIdiom() == uikit::UserInterfaceIdiom::pad; }

// True on a non-pad whose longer screen side is exactly 812 points; such screens get a taller
// banner and a lower label.
bool isTallNotchPhone() {
  const auto size = uikit::Screen::mainScreen().bounds().size;
  return !isPad() && std::max(size.width, size.height) == 812;
}

uikit::Color bannerColor(BannerType type) {
  switch (type) {
    case kBannerConnected:
      return uikit::Color(71 / 255.0, 160 / 255.0, 0, 1);
    case kBannerNoConnection:
      return uikit::Color(234 / 255.0, 112 / 255.0, 11 / 255.0, 1);
    case kBannerSlowConnection:
      return uikit::Color(127 / 255.0, 127 / 255.0, 127 / 255.0, 1);
    // Types without their own case share this colour, just as bannerText gives them the video
    // message.
    default:
      return uikit::Color(32 / 255.0, 151 / 255.0, 217 / 255.0, 1);
  }
}

}  // namespace

bool InternetAlertViewController::offlineReported() { return offlineFlag().load(); }
void InternetAlertViewController::setOfflineReported(bool v) { offlineFlag().store(v); }

std::string InternetAlertViewController::bannerText(BannerType type) {
  switch (type) {
    case kBannerConnected:
      return "Connected to the internet!";
    case kBannerNoConnection:
      return "No internet connection!";
    case kBannerSlowConnection:
      return "Internet connection is slow! Pictures may load longer";
    default:
      return "Video isn't available. Please try later";
  }
}

// 80 pt on the 812-point phone and 50 pt everywhere else, pads included.
double InternetAlertViewController::bannerHeight() { return isTallNotchPhone() ? 80 : 50; }

std::shared_ptr<foundation::Timer> InternetAlertViewController::timer() const {
  std::lock_guard lock(timerMutex_);
  return timer_;
}

void InternetAlertViewController::setTimer(std::shared_ptr<foundation::Timer> t) {
  std::lock_guard lock(timerMutex_);
  timer_ = std::move(t);
}

// Removes every registration for this object so the centre stops calling into it.
InternetAlertViewController::~InternetAlertViewController() {
  foundation::NotificationCenter::defaultCenter().removeObserver(this);
}

void InternetAlertViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  internetReachability_ = net::Reachability::reachabilityForInternetConnection();
  // Notifications start here, but the handler is only registered in viewWillAppear.
  internetReachability_->startNotifier();
}

void InternetAlertViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  // Each appearance checks the network, subject to the one-second throttle.
  checkInternetStatus();
  // The flag keeps repeated appearances from registering a second handler; viewWillDisappear
  // clears it.
  if (!observerCreated_) {
    std::weak_ptr<InternetAlertViewController> weak = self<InternetAlertViewController>();
    foundation::NotificationCenter::defaultCenter().addObserver(
        this,
        [weak](const foundation::Notification& n) {
          if (auto me = weak.lock()) me->reachabilityChanged(n);
        },
        net::kReachabilityChangedNotification);
    observerCreated_ = true;
  }
}

void InternetAlertViewController::viewWillDisappear(bool animated) {
  ViewController::viewWillDisappear(animated);
  // Invalidates any stored timer without clearing it, so timer() still returns it.
  if (auto t = timer()) t->invalidate();
  auto& center = foundation::NotificationCenter::defaultCenter();
  center.removeObserver(this);
  center.removeObserver(this, net::kReachabilityChangedNotification);
  observerCreated_ = false;
}

void InternetAlertViewController::viewDidLayoutSubviews() {
  ViewController::viewDidLayoutSubviews();
  // Only pads re-lay a shown banner, to the current width at 50 pt; the text is kept and
  // re-centred.
  if (bannerIsVisible_ && isPad() && banner_) {
    banner_->setFrame({0, 0, mainScreenWidth(), 50});
    updateTextInBanner(std::nullopt);
  }
}

void InternetAlertViewController::reachabilityChanged(const foundation::Notification&) {
  checkInternetStatus();
}

bool InternetAlertViewController::checkInternetStatus() {
  // Example: with calls at 0 s and 0.5 s, the second returns false without looking; a call after 1
  // s checks again.
  if (disableUpdateStatus_) return false;
  disableUpdateStatus_ = true;
  std::weak_ptr<InternetAlertViewController> weak = self<InternetAlertViewController>();
  foundation::DispatchQueue::main().asyncAfter(kThrottle, [weak] {
    if (auto me = weak.lock()) me->disableUpdateStatus_ = false;
  });
  DataParseSingleton::sharedManager()->isNetworkAvailable([weak](bool available) {
    if (auto me = weak.lock()) me->applyInternetStatus(available);
  });
  // The lookup just started answers later, so this returns the previous lookup's result.
  return lastLookupFound_;
}

void InternetAlertViewController::applyInternetStatus(bool available) {
  lastLookupFound_ = available;
  // A screen inside containers presents through the outermost one.
  bool presents = false;
  // Walks from this controller up through its parents, stopping at the first one that presents
  // another controller.
  for (std::shared_ptr<uikit::ViewController> vc = self<uikit::ViewController>(); vc && !presents;
       vc = vc->parentViewController()) {
    presents = vc->presentedViewController() != nullptr;
  }
  if (available) {
    // "Connected" shows only after an offline report or while a banner is fully down, and it never
    // replaces the video message.
    if ((offlineReported() || isBannerOnScreen()) && currentBannerType_ != kBannerVideoUnavailable) {
      changeBannerStatus(kBannerConnected);
      std::weak_ptr<InternetAlertViewController> weak = self<InternetAlertViewController>();
      foundation::DispatchQueue::main().asyncAfter(kConnectedNoticeTime, [weak] {
        auto me = weak.lock();
        // If the network dropped again within the three seconds, the flag is set and the banner
        // stays.
        if (me && !offlineReported()) me->hideBanner();
      });
    }
    setOfflineReported(false);
    return;
  }
  // The first offline report shows the banner and sets the flag; while a presented controller is
  // up nothing is shown and the flag stays clear, so the next lookup tries again.
  if (!offlineReported() && !presents) {
    changeBannerStatus(kBannerNoConnection);
    setOfflineReported(true);
    return;
  }
  // Later offline lookups bring the banner back if it was slid away or is still mid-slide.
  if (!isBannerOnScreen() && !presents) changeBannerStatus(kBannerNoConnection);
}

void InternetAlertViewController::changeBannerStatus(BannerType type) {
  if (!banner_) createBanner();
  auto banner = banner_;
  auto root = view();
  uikit::View::animateWithDuration(kSlideDuration, [&] {
    // Types after kBannerVideoUnavailable keep the current colour and text and only slide the
    // banner down.
    if (type <= kBannerVideoUnavailable) {
      banner->setBackgroundColor(bannerColor(type));
      updateTextInBanner(foundation::Bundle::main().localizedString(bannerText(type), ""));
    }
    banner->setFrame({0, 0, mainScreenWidth(), bannerHeight()});
    root->layoutIfNeeded();
  });
  // Recorded once the animation has started, so isBannerOnScreen may still see the banner moving.
  bannerIsVisible_ = true;
  currentBannerType_ = type;
}

void InternetAlertViewController::hideBanner() {
  // While offline is reported, the banner is never hidden; it is switched to "no connection" if it
  // shows anything else.
  if (offlineReported()) {
    if (currentBannerType_ != kBannerNoConnection) changeBannerStatus(kBannerNoConnection);
    return;
  }
  bannerIsVisible_ = false;
  if (!banner_) return;
  auto banner = banner_;
  auto root = view();
  uikit::View::animateWithDuration(kSlideDuration, [&] {
    const double height = banner->frame().size.height;
    // Slides up by its own height so it sits just above the view.
    banner->setFrame({0, -height, mainScreenWidth(), height});
    root->layoutIfNeeded();
  });
}

void InternetAlertViewController::createBanner() {
  const double height = bannerHeight();
  // Starts one banner height above the top, off screen until changeBannerStatus slides it to y =
  // 0.
  banner_ = std::make_shared<uikit::View>(uikit::Rect{0, -height, mainScreenWidth(), height});
  banner_->setAccessibilityIdentifier("networkBanner");
  view()->addSubview(banner_);
  auto label = std::make_shared<uikit::Label>(banner_->bounds());
  label->setTextColor(uikit::Color::whiteColor());
  // The design asks for an unnamed face at these sizes; the system face serves it.
  label->setFont(uikit::Font::systemFontOfSize(isPad() ? 20 : mainScreenWidth() * 18 / 414));
  label->setAccessibilityIdentifier("networkBannerText");
  banner_->addSubview(label);
}

void InternetAlertViewController::updateTextInBanner(const std::optional<std::string>& text) {
  if (!banner_) return;
  const double width = mainScreenWidth();
  const double offset = isTallNotchPhone() ? 15 : 0;
  for (const auto& subview : banner_->subviews()) {
    auto label = std::dynamic_pointer_cast<uikit::Label>(subview);
    if (!label) continue;
    // A nullopt keeps the text and only re-lays the label, as viewDidLayoutSubviews does.
    if (text) label->setText(*text);
    label->setTextAlignment(uikit::TextAlignment::center);
    label->setNumberOfLines(0);
    // The label is 90% of the screen wide and exactly as tall as its wrapped text.
    label->setFrame({0, 0, kLabelWidthFactor * width, getLabelHeight(label)});
    // Centred in the banner, and moved 15 pt down on the 812-point phone.
    label->setCenter({width / 2, banner_->frame().size.height / 2 + offset});
  }
}

double InternetAlertViewController::getLabelHeight(const std::shared_ptr<uikit::Label>& label) const {
  const auto rect = uikit::TextMetrics::boundingRectWithSize(
      label->text(), label->font(),
      {kLabelWidthFactor * mainScreenWidth(), std::numeric_limits<double>::max()}, true);
  // Rounded up so a fractional height never clips the last line.
  return std::ceil(rect.size.height);
}

bool InternetAlertViewController::isBannerOnScreen() const {
  // Reads the presentation layer, so a banner mid-slide counts as off screen until it lands at y =
  // 0.
  return banner_ && banner_->layer()->presentationLayer()->frame().origin.y == 0;
}

}  // namespace tesvane
