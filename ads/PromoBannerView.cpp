/*
 * Draws the promo strip into the container its delegate supplies and opens the promotion's link on
 * a tap. This object holds no strip; each call finds it again by tag 111 in the container. The
 * link is one process-wide string, set through PromoBannerUrlOpener and read on tap.
 */
#include "ads/PromoBannerView.h"

#include <array>

#include "catalogue/AppShell.h"
#include "catalogue/DataParseSingleton.h"
#include "catalogue/DeviceGlobals.h"
#include "catalogue/FirebaseAnalyticsSender.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Url.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/GradientLayer.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TapGestureRecognizer.h"
#include "viewkit/ColorExtensions.h"

namespace tesvane {

namespace {

constexpr double kFadeIn = 0.1;
constexpr double kFontSize = 22;
constexpr const char* kFontName = "SFUIDisplay-Medium";

std::shared_ptr<uikit::Label> stripLabel(const std::shared_ptr<uikit::View>& strip) {
  // The first Label among the strip's direct subviews, which is the one show adds.
  for (const auto& sub : strip->subviews()) {
    if (auto label = std::dynamic_pointer_cast<uikit::Label>(sub)) return label;
  }
  return nullptr;
}

std::string& currentUrl() {
  // A function-local static: one link shared by every strip and opener, and empty until setUrl.
  static std::string url;
  return url;
}

}  // namespace

std::shared_ptr<uikit::View> PromoBannerView::container() const {
  auto d = delegate_.lock();
  return d ? d->promoBannerContainer() : nullptr;
}

std::shared_ptr<uikit::View> PromoBannerView::strip() const {
  auto c = container();
  return c ? c->viewWithTag(kTag) : nullptr;
}

std::string PromoBannerView::text() const {
  auto s = strip();
  auto label = s ? stripLabel(s) : nullptr;
  return label ? label->text() : std::string();
}

void PromoBannerView::remove() {
  if (auto s = strip()) s->removeFromSuperview();
}

void PromoBannerView::show(const std::string& text) {
  auto box = container();
  if (!box) return;
  // An existing strip only gets the new text. No second show event is sent, and the gradient and
  // tap recognizer are not added again.
  if (auto existing = box->viewWithTag(kTag)) {
    if (auto label = stripLabel(existing)) label->setText(text);
    return;
  }
  // Sized to the container's bounds at this moment; it starts transparent and fades in over 0.1 s.
  auto strip = std::make_shared<uikit::View>(box->bounds());
  strip->setUserInteractionEnabled(true);
  strip->setTag(kTag);
  strip->setAlpha(0);
  strip->setAccessibilityIdentifier("promoBanner");
  box->addSubview(strip);
  box->bringSubviewToFront(strip);

  auto gradient = std::make_shared<uikit::GradientLayer>();
  gradient->setFrame(strip->bounds());
  gradient->setStartPoint(uikit::Point{0, 0.5});
  gradient->setEndPoint(uikit::Point{1, 0.5});
  gradient->setLocations({0, 1});
  gradient->setColors({initWithHex("e02871"), initWithHex("4c20ff")});
  strip->layer()->insertSublayer(gradient, 0);

  uikit::View::animateWithDuration(kFadeIn, [&] { strip->setAlpha(1); });

  std::weak_ptr<PromoBannerView> weak = weak_from_this();
  // The closure captures a weak reference, so the recognizer does not keep this object alive; a
  // tap after it is gone does nothing.
  strip->addGestureRecognizer(
      std::make_shared<uikit::TapGestureRecognizer>(weak, [weak](uikit::GestureRecognizer&) {
        if (auto self = weak.lock()) self->tap();
      }));

  auto label = std::make_shared<uikit::Label>(strip->bounds());
  label->setText(text);
  label->setTextColor(uikit::Color::whiteColor());
  label->setTextAlignment(uikit::TextAlignment::center);
  // Scaled for the device: a scale factor of 1.5 gives 22 × 1.5 = 33 points. The system medium
  // font is used when the named font is unavailable.
  const double size = kFontSize * scaleFactor();
  if (auto font = uikit::Font::fontWithName(kFontName, size)) {
    label->setFont(*font);
  } else {
    label->setFont(uikit::Font::systemFontOfSize(size, uikit::FontWeight::medium));
  }
  strip->addSubview(label);

  FirebaseAnalyticsSender::promo_wallpaper_show();
}

void PromoBannerView::tap() { PromoBannerUrlOpener::open(); }

// ---- Link opener

const std::string& PromoBannerUrlOpener::url() { return currentUrl(); }

void PromoBannerUrlOpener::setUrl(std::string url) { currentUrl() = std::move(url); }

void PromoBannerUrlOpener::open() {
  // The click is logged before the link is checked, so taps that end on the store page are counted
  // too.
  FirebaseAnalyticsSender::promo_wallpaper_click();
  const auto& link = currentUrl();
  auto& app = uikit::Application::sharedApplication();
  // An empty, unparsable or unopenable link falls back to the promoted app's store page.
  if (link.empty() || !foundation::Url::parse(link) || !app.canOpenURL(link)) {
    openStorePage();
    return;
  }
  app.openURL(link);
}

std::int64_t PromoBannerUrlOpener::storeItemIdentifierForUrl(const std::string& url) {
  // Order matters: "tesvane://" is also found inside "tesvanelive://" links.
  static const std::array<std::pair<const char*, const char*>, 3> kSchemes{{
      {"tesvanelive://", "LiveAppStoreId"},
      {"tesvane://", "AppStoreId"},
      {"kalto://", "KaltoAppStoreId"},
  }};
  for (const auto& [scheme, key] : kSchemes) {
    if (url.find(scheme) == std::string::npos) continue;
    auto value = foundation::Bundle::main().objectForInfoDictionaryKey(key);
    return value ? value->integerValue() : 0;
  }
  return 0;
}

void PromoBannerUrlOpener::openStorePage() {
  auto top = AppShell::topCenterViewController();
  if (!top) return;
  const auto id = storeItemIdentifierForUrl(currentUrl());
  // An id of 0 or below, from an unknown scheme or a missing setting, opens nothing.
  if (id <= 0) return;
  if (auto catalogue = DataParseSingleton::sharedManager()) {
    catalogue->openStoreProductViewControllerWithITunesItemIdentifier(id, top);
  }
}

}  // namespace tesvane
