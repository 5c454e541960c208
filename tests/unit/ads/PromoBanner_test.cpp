/*
 * Checks PromoBannerView and PromoBannerUrlOpener. show draws a tagged gradient strip with the
 * promo text into the view the delegate's promoBannerContainer returns, logging
 * promo_wallpaper_show once per strip; later shows only change the text, and remove takes the
 * strip away. The opener turns the URL set with setUrl into opening an installed app or a URL, or
 * into presenting a store sheet whose id comes from the bundle settings, and it logs
 * promo_wallpaper_click each time. Container hands the banner a chosen view; Shell is the
 * application delegate and AppShell whose view deck carries the centre stack the sheet needs.
 */
#include <optional>

#include "AdsTest.h"
#include "ads/PromoBannerView.h"
#include "catalogue/AppShell.h"
#include "catalogue/DeviceGlobals.h"
#include "platform/firebase/Analytics.h"
#include "platform/foundation/Bundle.h"
#include "platform/storekit/StoreProductViewController.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/ApplicationDelegate.h"
#include "platform/uikit/GradientLayer.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TouchDispatcher.h"

using namespace ads_test;
using Strings = std::vector<std::string>;

namespace {

// Returns whatever view is set, so setting it to null leaves the banner no container.
class Container : public tesvane::PromoBannerViewDelegate {
 public:
  std::shared_ptr<uikit::View> promoBannerContainer() override { return view; }
  std::shared_ptr<uikit::View> view;
};

// Registered as the application's delegate in installShell so the opener can reach the view deck.
class Shell : public uikit::ApplicationDelegate, public tesvane::AppShell {
 public:
  std::shared_ptr<uikit::ViewDeckController> viewDeckController() const override { return deck; }
  std::shared_ptr<uikit::ViewDeckController> deck;
  std::shared_ptr<uikit::NavigationController> navigation;
};

// Names of the analytics events logged so far.
Strings analytics() {
  // Names only, without parameters, since the tests only check which events were logged.
  Strings out;
  for (const auto& event : firebase::Analytics::sentEvents()) out.push_back(event.get("name").string());
  return out;
}

class PromoBannerTest : public AdsTest {
 protected:
  // A 375 by 50 area at y 600 is the banner's container. The URL is cleared here and in TearDown
  // because setUrl is a static call whose value outlives one test.
  void SetUp() override {
    AdsTest::SetUp();
    storekit::StoreProductViewController::resetForTesting();
    uikit::TouchDispatcher::shared().reset();
    area_ = std::make_shared<uikit::View>(uikit::Rect{0, 600, 375, 50});
    root_->view()->addSubview(area_);
    container_->view = area_;
    banner_->setDelegate(container_);
    auto& bundle = foundation::Bundle::main();
    // The ids mix integer and string values; the sheet checks expect 101, 202 and 303 from them
    // alike.
    bundle.setInfoValue("LiveAppStoreId", foundation::Value(101));
    bundle.setInfoValue("AppStoreId", foundation::Value("202"));
    bundle.setInfoValue("KaltoAppStoreId", foundation::Value(303));
    tesvane::PromoBannerUrlOpener::setUrl("");
    firebase::Analytics::resetForTesting();
  }
  void TearDown() override {
    tesvane::PromoBannerUrlOpener::setUrl("");
    AdsTest::TearDown();
  }
  // The centre stack of the application shell, on screen.
  void installShell() {
    // A navigation stack as the deck's centre, the deck as the window's root, and a second for
    // layout to settle.
    shell_->navigation =
        std::make_shared<uikit::NavigationController>(std::make_shared<uikit::ViewController>());
    shell_->deck = std::make_shared<uikit::ViewDeckController>(shell_->navigation,
                                                               std::make_shared<uikit::ViewController>());
    uikit::Application::sharedApplication().setDelegate(shell_);
    window_->setRootViewController(shell_->deck);
    runFor(1);
  }
  std::shared_ptr<uikit::View> area_;
  std::shared_ptr<Container> container_ = std::make_shared<Container>();
  std::shared_ptr<tesvane::PromoBannerView> banner_ = std::make_shared<tesvane::PromoBannerView>();
  std::shared_ptr<Shell> shell_ = std::make_shared<Shell>();
};

TEST_F(PromoBannerTest, TheStripFillsTheAreaWithTheGradientAndTheCurrentPromoText) {
  banner_->show("First promo");
  auto strip = banner_->strip();
  ASSERT_TRUE(strip);
  // Tag 111 is how the later checks find the strip in the area.
  EXPECT_EQ(strip->tag(), 111);
  EXPECT_EQ(strip->frame(), area_->bounds());
  EXPECT_EQ(area_->subviews().back(), strip) << "in front of the banner";
  runFor(1);
  // The strip reaches full alpha only after a second of simulated time.
  EXPECT_DOUBLE_EQ(strip->alpha(), 1);

  ASSERT_FALSE(strip->layer()->sublayers().empty());
  auto gradient = std::dynamic_pointer_cast<uikit::GradientLayer>(strip->layer()->sublayers().front());
  ASSERT_TRUE(gradient) << "the gradient is the lowest layer";
  EXPECT_EQ(gradient->colors(), (std::vector<uikit::Color>{uikit::Color(224 / 255.0, 40 / 255.0, 113 / 255.0),
                                                           uikit::Color(76 / 255.0, 32 / 255.0, 1)}));
  // The gradient runs left to right across the vertical middle.
  EXPECT_EQ(gradient->startPoint(), (uikit::Point{0, 0.5}));
  EXPECT_EQ(gradient->endPoint(), (uikit::Point{1, 0.5}));

  std::shared_ptr<uikit::Label> label;
  for (const auto& sub : strip->subviews()) {
    if (auto l = std::dynamic_pointer_cast<uikit::Label>(sub)) label = l;
  }
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text(), "First promo");
  EXPECT_EQ(label->textAlignment(), uikit::TextAlignment::center);
  EXPECT_EQ(label->textColor(), uikit::Color::whiteColor());
  // The text size is 22 points scaled by tesvane::scaleFactor().
  EXPECT_NEAR(label->font().pointSize(), 22 * tesvane::scaleFactor(), 1e-9);
  EXPECT_EQ(analytics(), Strings{"promo_wallpaper_show"});

  // The next promo page shows its own text on the same strip, without a second impression.
  banner_->show("Second promo");
  // The same strip is reused for the next text.
  EXPECT_EQ(banner_->strip(), strip);
  EXPECT_EQ(banner_->text(), "Second promo");
  EXPECT_EQ(analytics(), Strings{"promo_wallpaper_show"});

  banner_->remove();
  EXPECT_FALSE(area_->viewWithTag(111));
  // remove clears the text too, and a second remove finds nothing and does nothing.
  EXPECT_EQ(banner_->text(), "");
  banner_->remove();  // nothing left to remove
}

// Neither a null container view nor an empty delegate draws a strip or logs an impression.
TEST_F(PromoBannerTest, WithoutAContainerNothingIsDrawnOrLogged) {
  container_->view = nullptr;
  banner_->show("Promo");
  banner_->setDelegate({});
  banner_->show("Promo");
  EXPECT_FALSE(area_->viewWithTag(111));
  EXPECT_TRUE(analytics().empty());
}

// Each case maps a URL to what opens. The first scheme opens the sheet with LiveAppStoreId 101
// unless its app is installed, then the URL itself opens; the next two schemes give 202 and 303.
// An https URL opens as a URL even though it contains the third scheme later, an unknown scheme or
// an empty URL opens nothing, and text containing the third scheme anywhere still gives 303.
TEST_F(PromoBannerTest, TheLinkOpensTheInstalledAppElseItsStoreSheet) {
  installShell();
  const struct {
    const char* url;
    const char* installed;
    Strings opened;
    std::optional<std::int64_t> sheet;
  } cases[] = {
      {"tesvanelive://item/w1", nullptr, {}, 101},
      {"tesvanelive://item/w1", "tesvanelive", {"tesvanelive://item/w1"}, std::nullopt},
      {"tesvane://item/w2", nullptr, {}, 202},
      {"kalto://item/w3", nullptr, {}, 303},
      {"https://promo.test/kalto://", nullptr, {"https://promo.test/kalto://"}, std::nullopt},
      {"other://item/w4", nullptr, {}, std::nullopt},
      {"", nullptr, {}, std::nullopt},
      {"not a url kalto://x", nullptr, {}, 303},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    auto& app = uikit::Application::sharedApplication();
    // The opened URL list grows across cases, so only entries added by this case are compared.
    const auto before = app.openedURLs().size();
    // An installed app stays installed for the later cases, which use other schemes.
    if (c.installed) app.installApp(c.installed);
    storekit::StoreProductViewController::resetForTesting();
    firebase::Analytics::resetForTesting();
    tesvane::PromoBannerUrlOpener::setUrl(c.url);
    tesvane::PromoBannerUrlOpener::open();
    runFor(1);
    EXPECT_EQ(Strings(app.openedURLs().begin() + static_cast<std::ptrdiff_t>(before), app.openedURLs().end()),
              c.opened);
    auto sheet = std::dynamic_pointer_cast<storekit::StoreProductViewController>(
        window_->topPresentedViewController());
    EXPECT_EQ(sheet ? std::optional<std::int64_t>(sheet->itemIdentifier()) : std::nullopt, c.sheet);
    // Tapping Done closes the sheet so the next case's top controller is checked fresh.
    if (sheet) sheet->tapDone();
    runFor(1);
    // One click is logged in every case, even when nothing opens.
    EXPECT_EQ(analytics(), Strings{"promo_wallpaper_click"});
  }
}

TEST_F(PromoBannerTest, TappingTheStripOpensThePromotionOnScreenNow) {
  installShell();
  // The area moves from root_ into the centre stack's top controller, the screen on show once the
  // shell is installed.
  root_->view()->removeFromSuperview();
  shell_->navigation->topViewController()->view()->addSubview(area_);
  banner_->show("Promo");
  runFor(1);
  tesvane::PromoBannerUrlOpener::setUrl("kalto://item/first");
  // Only the last URL set counts, so the tap opens the sheet for 202, not 303.
  tesvane::PromoBannerUrlOpener::setUrl("tesvane://item/second");
  firebase::Analytics::resetForTesting();
  // tap reports whether the touch reached the strip.
  ASSERT_TRUE(uikit::TouchDispatcher::shared().tap(banner_->strip()));
  runFor(1);
  auto sheet =
      std::dynamic_pointer_cast<storekit::StoreProductViewController>(window_->topPresentedViewController());
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->itemIdentifier(), 202);
  EXPECT_EQ(analytics(), Strings{"promo_wallpaper_click"});
}

// Without installShell there is no centre stack: no sheet is made, yet the click is still logged.
TEST_F(PromoBannerTest, WithoutTheShellsCentreStackNoSheetIsShown) {
  tesvane::PromoBannerUrlOpener::setUrl("kalto://item/w3");
  tesvane::PromoBannerUrlOpener::open();
  runFor(1);
  EXPECT_TRUE(storekit::StoreProductViewController::log().empty());
  EXPECT_EQ(analytics(), Strings{"promo_wallpaper_click"});
}

}  // namespace
