/*
 * Checks AdmobNativeView: requesting a native ad through AdMob, sharing the last received ad
 * through catalogue_->lastNativeAppInstallAd(), and laying out the card from it. refreshAd sends
 * the request, runFor delivers it, and loadLastNativeAd configures a view from the shared ad, so
 * tests call them in that order. SetUp resets the view's class state and analytics, sets the
 * AdmobNativeUnitID bundle value and counts kImageLoadNotification posts in announced_; TearDown
 * removes that observer and puts back the default device profile. Further tests cover iPad turn
 * observers, star image choice, image area sizing, hidden missing assets, retries after failure
 * and the npa extra for consent.
 */
#include "AdsTest.h"
#include "ads/AdmobNativeView.h"
#include "catalogue/DeviceGlobals.h"
#include "platform/firebase/Analytics.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/ShapeLayer.h"

using namespace ads_test;
using admob::AdOutcome;
using tesvane::AdmobNativeView;
using Strings = std::vector<std::string>;

namespace {

// "name response" of each analytics event so far.
Strings adEvents() {
  // Appends the response parameter only when it is a string, giving lines like "ad_request" and
  // "ad_response No fill".
  Strings out;
  for (const auto& event : firebase::Analytics::sentEvents()) {
    std::string line = event.get("name").string();
    const auto response = event.get("parameters").get("response");
    if (response.isString()) line += " " + response.string();
    out.push_back(line);
  }
  return out;
}

class NativeAdViewTest : public AdsTest {
 protected:
  // The observer is delivered on the main queue, so announced_ only grows while simulated time or
  // the queue is run.
  void SetUp() override {
    AdsTest::SetUp();
    AdmobNativeView::resetForTesting();
    firebase::Analytics::resetForTesting();
    foundation::Bundle::main().setInfoValue("AdmobNativeUnitID",
                                            foundation::Value("ca-app-pub-0000000000000000/5555555555"));
    token_ = foundation::NotificationCenter::defaultCenter().addObserverForName(
        AdmobNativeView::kImageLoadNotification, foundation::ObjectFilter::any(),
        foundation::NotificationCenter::Queue::Main,
        [this](const foundation::Notification&) { ++announced_; });
  }
  void TearDown() override {
    foundation::NotificationCenter::defaultCenter().removeObserver(token_);
    // Goes back to the phone profile so an iPad case cannot leak into the next test.
    useDevice(false);
    AdsTest::TearDown();
  }
  // A view as the native-ad cell configures it.
  std::shared_ptr<AdmobNativeView> cellView() {
    // Needs resize and a 400-high frame: the later test expects a cell card to stay 400 high and
    // lose its close button.
    auto view = AdmobNativeView::make({});
    view->setNeedResize(true);
    view->setTag(432);
    view->setRootViewController(root_);
    root_->view()->addSubview(view);
    view->setFrame({0, 0, uikit::Screen::mainScreen().bounds().size.width, 400});
    return view;
  }
  // false applies a default profile; true a pad idiom with a 768 by 1024 screen. DeviceGlobals'
  // shared instance is reset after each change.
  static void useDevice(bool iPad) {
    uikit::DeviceProfile profile;
    if (iPad) {
      profile.idiom = uikit::UserInterfaceIdiom::pad;
      profile.screenSize = {768, 1024};
    }
    uikit::Device::currentDevice().applyProfile(profile);
    tesvane::DeviceGlobals::resetSharedForTesting();
  }
  foundation::ObserverToken token_;
  int announced_ = 0;
};

// A card outside a cell takes the height its content needs, laid out by its interface file; configured again
// it keeps one outline.
TEST_F(NativeAdViewTest, AFreeCardIsAsHighAsItsContent) {
  // A free card at 392 by 600, not set to need resize, so its height comes from its content.
  simulator().setDefault(AdOutcome::fill());
  auto view = AdmobNativeView::make({0, 0, 392, 600});
  root_->view()->addSubview(view);
  view->refreshAd();
  const auto& options = view->adLoader()->options();
  EXPECT_TRUE(options.startMuted);
  EXPECT_EQ(options.mediaAspectRatio, admob::NativeAdOptions::MediaAspectRatio::landscape);
  EXPECT_EQ(options.adChoicesPosition, admob::NativeAdOptions::AdChoicesPosition::bottomRight);
  EXPECT_EQ(view->adLoader()->adUnitID(), "ca-app-pub-0000000000000000/5555555555");
  runFor(1);
  // Configuring twice is deliberate: the outline count below must still be one.
  view->loadLastNativeAd();
  view->loadLastNativeAd();
  runFor(1);

  // The simulated ad's 1200 x 628 image shown 360 wide.
  EXPECT_EQ(view->imageView()->frame().size.width, 360);
  // The 1200 by 628 image at 360 wide: 360 * 628 / 1200 = 188.4.
  EXPECT_NEAR(view->imageContentHeight(), 188.4, 1e-9);
  EXPECT_NEAR(view->imageView()->frame().size.height, 188.4, 1e-9);
  EXPECT_TRUE(view->mediaView()->isHidden());
  EXPECT_FALSE(view->imageView()->isHidden());
  const auto action = view->callToActionView()->frame();
  // The card ends 12 points below the bottom of the call-to-action view, and the ad view is
  // exactly that high.
  EXPECT_NEAR(view->globalHeight(), action.origin.y + action.size.height + 12, 1e-9);
  EXPECT_NEAR(view->appInstallAdView()->frame().size.height, view->globalHeight(), 1e-9);
  ASSERT_TRUE(view->closeButton());
  EXPECT_EQ(view->closeButton()->superview(), view->appInstallAdView());
  EXPECT_EQ(view->blur()->effect(), uikit::BlurEffect::effectWithStyle(uikit::BlurEffectStyle::dark));

  auto card = view->appInstallAdView();
  EXPECT_EQ(card->nativeAd(), catalogue_->lastNativeAppInstallAd());
  EXPECT_EQ(view->getViewController(), root_) << "the screen it lies on";
  // The card is masked by a shape layer; the loop counts white strokes 2 wide among its sublayers
  // to find outlines.
  ASSERT_TRUE(std::dynamic_pointer_cast<uikit::ShapeLayer>(card->layer()->mask()));
  int outlines = 0;
  for (const auto& layer : card->layer()->sublayers()) {
    auto shape = std::dynamic_pointer_cast<uikit::ShapeLayer>(layer);
    if (shape && shape->strokeColor() == uikit::Color::whiteColor() && shape->lineWidth() == 2) ++outlines;
  }
  EXPECT_EQ(outlines, 1);

  // The close button hides the card and tells its host.
  bool closed = false;
  view->setCloseBlock([&] { closed = true; });
  view->closeButton()->sendActionsForControlEvents(uikit::ControlEvents::touchUpInside);
  EXPECT_TRUE(closed);
  EXPECT_TRUE(view->isHidden());
}

// On an iPad the card follows the device's turns while it is on screen, takes the whole screen when it shows
// an ad, and a card its owner drops is freed whether or not it left its superview.
TEST_F(NativeAdViewTest, OnAnIPadTheCardFollowsTheTurns) {
  // A phone card registers no turn observer and a pad card one; only the pad case goes on.
  for (const bool iPad : {false, true}) {
    useDevice(iPad);
    auto view = AdmobNativeView::make({0, 0, 300, 400});
    EXPECT_EQ(view->observers().size(), iPad ? 1u : 0u);
    if (!iPad) continue;
    auto container = std::make_shared<uikit::View>(uikit::Screen::mainScreen().bounds());
    container->setAutoresizingMask(uikit::Autoresizing::flexibleWidth | uikit::Autoresizing::flexibleHeight);
    root_->view()->addSubview(container);
    container->addSubview(view);
    view->setAutoresizingMask(uikit::Autoresizing::flexibleWidth);

    catalogue_->setLastNativeAppInstallAd(admob::NativeAd::simulated(1));
    view->loadLastNativeAd();
    // With an ad loaded on the pad the card takes the whole 768 by 1024 screen.
    EXPECT_EQ(view->frame(), (uikit::Rect{0, 0, 768, 1024}));

    // The console capture sees the "frame = " line logged when a turn is handled.
    foundation::ConsoleCapture console;
    uikit::Device::currentDevice().rotate(uikit::DeviceOrientation::landscapeLeft);
    // The turn is handled on the main queue, so the queue must drain before the log and frames are
    // checked.
    runUntilIdle();
    EXPECT_TRUE(console.contains("frame = ")) << "the turn is handled on the main queue";
    EXPECT_EQ(view->appInstallAdView()->frame().size.width, view->frame().size.width);
    view->loadLastNativeAd();
    // Configured again after the turn, the card takes the landscape 1024 by 768 screen.
    EXPECT_EQ(view->frame(), (uikit::Rect{0, 0, 1024, 768}));

    // Leaving its superview removes the card's observer, so the next turn logs nothing.
    view->removeFromSuperview();
    EXPECT_TRUE(view->observers().empty());
    console.clear();
    uikit::Device::currentDevice().rotate(uikit::DeviceOrientation::portrait);
    runUntilIdle();
    EXPECT_FALSE(console.contains("frame = "));

    // This card never leaves its container itself; releasing the container and the last reference
    // must still free it.
    auto dropped = AdmobNativeView::make({0, 0, 300, 400});
    container->addSubview(dropped);
    std::weak_ptr<AdmobNativeView> weak = dropped;
    dropped.reset();
    container->removeFromSuperview();
    container.reset();
    EXPECT_TRUE(weak.expired()) << "the turn observer does not keep the card";
    // A turn after the card is freed must not reach it.
    uikit::Device::currentDevice().rotate(uikit::DeviceOrientation::landscapeLeft);
    runUntilIdle();
  }
}

// Each rating maps to one image name; 3.4 gets none, so a rating below 3.5 shows no stars.
TEST_F(NativeAdViewTest, StarImagesFollowTheRating) {
  const struct {
    double rating;
    std::optional<std::string> image;
  } cases[] = {{5, "stars_5"}, {4.7, "stars_4_5"}, {4.4, "stars_4"}, {3.5, "stars_3_5"}, {3.4, std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(AdmobNativeView::imageForStars(c.rating), c.image) << c.rating;
}

// Traced cases: a video with ratio 2 at 300 wide gives 150, and a 200-high screen cuts that to
// 110; the 1200 by 628 image at 360 gives 188.4; a video with no ratio gives the 150 fallback, not
// the 112.5 its 800 by 300 image would give; no media or zero width gives 0.
TEST_F(NativeAdViewTest, TheImageAreaIsSizedByTheMediaAndNeverDividesByZero) {
  admob::NativeAd video;
  video.hasVideoContent = true;
  video.mediaAspectRatio = 2;
  admob::NativeAd image;
  image.images = {{1200, 628}};
  admob::NativeAd unknownRatio;
  unknownRatio.hasVideoContent = true;
  unknownRatio.images = {{800, 300}};
  admob::NativeAd nothing;
  const struct {
    const admob::NativeAd* ad;
    double width;
    double screenHeight;
    double height;
  } cases[] = {
      {&video, 300, 800, 150},        {&video, 300, 200, 110}, {&image, 360, 800, 188.4},
      {&unknownRatio, 300, 800, 150}, {&nothing, 300, 800, 0}, {&image, 0, 800, 0},
  };
  for (const auto& c : cases) {
    const auto media = AdmobNativeView::mediaSize(*c.ad, {c.width, 150});
    EXPECT_NEAR(AdmobNativeView::imageAreaHeight(media, c.width, c.screenHeight), c.height, 1e-9)
        << c.width << " " << c.screenHeight;
  }
  // A zero media size must give 0 instead of dividing by zero.
  EXPECT_EQ(AdmobNativeView::imageAreaHeight({0, 0}, 300, 800), 0);
}

TEST_F(NativeAdViewTest, AReceivedAdIsSharedAndShownByTheNextConfiguration) {
  simulator().setDefault(AdOutcome::fill());
  auto first = cellView();
  auto second = cellView();
  first->loadLastNativeAd();
  // Configuring before any ad arrives leaves the card transparent.
  EXPECT_DOUBLE_EQ(first->alpha(), 0) << "nothing received yet";

  first->refreshAd();
  runFor(1);
  ASSERT_TRUE(catalogue_->lastNativeAppInstallAd());
  // The first received ad posts the image-load notification once and logs the request and a
  // success response.
  EXPECT_EQ(announced_, 1);
  EXPECT_EQ(adEvents(), (Strings{"ad_request", "ad_response success"}));
  const auto shared = catalogue_->lastNativeAppInstallAd();

  // Both cells show the one shared ad, though only first asked for it.
  for (const auto& view : {first, second}) {
    view->loadLastNativeAd();
    runFor(1);
    EXPECT_DOUBLE_EQ(view->alpha(), 1);
    EXPECT_EQ(view->headlineView()->text(), shared->headline);
    EXPECT_EQ(view->starImageName(), "stars_4_5");
    EXPECT_FALSE(view->storeView()->isHidden());
    // The call-to-action does not take touches itself.
    EXPECT_FALSE(view->callToActionView()->isUserInteractionEnabled());
    // The cell's card: always 400 high, the close button gone, the body's 60 taken from the image budget.
    EXPECT_EQ(view->globalHeight(), 400);
    EXPECT_EQ(view->imageContentHeight(), 170);
    EXPECT_FALSE(view->closeButton()) << "gone from the card (the outlet is weak)";
    EXPECT_EQ(view->frame().size, (uikit::Size{uikit::Screen::mainScreen().bounds().size.width, 400}));
    EXPECT_EQ(view->appInstallAdView()->frame().size.height, 400);
    EXPECT_EQ(view->imageView()->frame().size.height, 170);
  }

  second->refreshAd();
  runFor(1);
  // A newer ad replaces the shared one without a second notification.
  EXPECT_NE(catalogue_->lastNativeAppInstallAd(), shared) << "the newer ad replaces it";
  EXPECT_EQ(announced_, 1) << "announced once per process";
}

// An ad with only a headline and a 3.4 rating: no star image but the rating view stays, store and
// price hide, the image area is 0, yet the card keeps a positive height.
TEST_F(NativeAdViewTest, MissingAssetsHideTheirViews) {
  auto ad = std::make_shared<admob::NativeAd>();
  ad->headline = "Bare";
  ad->starRating = 3.4;
  catalogue_->setLastNativeAppInstallAd(ad);
  auto view = AdmobNativeView::make({0, 0, 375, 600});
  root_->view()->addSubview(view);
  view->loadLastNativeAd();
  EXPECT_FALSE(view->starImageName());
  EXPECT_FALSE(view->starRatingView()->isHidden()) << "a low rating clears the image only";
  EXPECT_TRUE(view->storeView()->isHidden());
  EXPECT_TRUE(view->priceView()->isHidden());
  EXPECT_EQ(view->imageContentHeight(), 0);
  EXPECT_GT(view->globalHeight(), 0);
  // With no rating at all the rating view hides too.
  ad->starRating.reset();
  view->loadLastNativeAd();
  EXPECT_TRUE(view->starRatingView()->isHidden());
}

// A failed request hides the card, logs the error text as the response, and retries 15 seconds
// later.
TEST_F(NativeAdViewTest, AFailedRequestHidesTheViewAndRetriesWhileItLives) {
  simulator().setDefault(AdOutcome::error("No fill"));
  auto view = cellView();
  view->setAlpha(1);
  view->refreshAd();
  runFor(1);
  EXPECT_DOUBLE_EQ(view->alpha(), 0);
  EXPECT_EQ(adEvents(), (Strings{"ad_request", "ad_response No fill"}));
  EXPECT_EQ(requests().size(), 1u);
  runFor(15);
  EXPECT_EQ(requests().size(), 2u);
  // Both removal and reset are needed, so nothing holds the view and its retries stop.
  view->removeFromSuperview();
  view.reset();
  runFor(60);
  EXPECT_EQ(requests().size(), 2u) << "no retry once the view is gone";
}

// Consent 3 gives an npa extra and 1 does not, so a refusal reaches native requests as it does
// interstitial ones.
TEST_F(NativeAdViewTest, ARefusalOfPersonalisedAdsCountsForNativeRequests) {
  const struct {
    std::int64_t consent;
    bool npa;
  } cases[] = {{3, true}, {1, false}};
  for (const auto& c : cases) {
    simulator().reset();
    foundation::UserDefaults::standard().setInteger(c.consent, "kConsentGDRP");
    auto view = cellView();
    view->refreshAd();
    runFor(1);
    ASSERT_EQ(requests(), Strings{"admob native"});
    EXPECT_EQ(requestLines().front().get("extras").get("npa").isString(), c.npa);
  }
}

}  // namespace
