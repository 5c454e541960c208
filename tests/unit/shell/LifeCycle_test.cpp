/*
 * Tests the app's behaviour after launch: what a return to the foreground clears and refreshes,
 * when pager-only steps run, how an ad on screen at backgrounding is flagged, which controller
 * counts as visible, the URL and activity entry points, the tops report, the ping probes, the
 * rating prompt setup, the value of `last`, and where the beta invitation appears. LifeCycleTest
 * resets the deep-link manager and the social SDK on both sides of each test, so a pending link or
 * an opened URL cannot leak between tests. backgroundAndBack sends the application to the
 * background for one second and then lets one more second pass after it returns.
 */
#include <algorithm>

#include "ShellFixture.h"
#include "app/DeepLinkManager+AppEvents.h"
#include "app/DeepLinkManager.h"
#include "browsing/WallpaperPagerViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/PingProbe.h"
#include "platform/onesignal/OneSignal.h"
#include "platform/parse/Config.h"
#include "platform/parse/FakeServer.h"
#include "platform/parse/Parse.h"
#include "platform/social/SocialSdk.h"
#include "platform/storekit/RatingPrompt.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/ViewDeckController.h"
#include "platform/uikit/Window.h"
#include "viewkit/SplashWindow.h"

namespace shell_test {

namespace {

// A controller that answers with the class name a full-screen ad's controller has.
class FullScreenAd : public uikit::ViewController {
 public:
  // Reports the class name the app uses to recognize a full-screen ad's controller, so presenting
  // this controller counts as showing an ad.
  std::string className() const override { return tesvane::kFullScreenAdControllerClass; }
};

class LifeCycleTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    tesvane::DeepLinkManager::shared()->resetForTesting();
    social::SocialSdk::shared().resetForTesting();
  }
  void TearDown() override {
    tesvane::DeepLinkManager::shared()->resetForTesting();
    social::SocialSdk::shared().resetForTesting();
    ShellTest::TearDown();
  }
  std::shared_ptr<tesvane::BasicWallpapperViewController> home() { return app_->homeScreen(); }
  // One second in the background and one second after the return, so the work on both sides of the
  // transition gets to run.
  void backgroundAndBack() {
    auto& application = uikit::Application::sharedApplication();
    application.background();
    runFor(1);
    application.foreground();
    runFor(1);
  }
};

}  // namespace

// A user comes back to the pager as it was before the menu, the presented screen and the popup.
TEST_F(LifeCycleTest, TheReturnToTheForegroundClearsWhatWasLeftOpen) {
  launch();
  layOut();
  auto pager = std::dynamic_pointer_cast<tesvane::WallpaperPagerViewController>(home());
  ASSERT_TRUE(pager);
  // Sets up a popup whose ending block records any answer, a screen presented over the pager, and
  // an open left menu, all before going to the background.
  bool answered = false;
  auto popup = std::make_shared<tesvane::SplashWindow>(pager->view()->bounds());
  popup->setTag(tesvane::SplashWindow::kPopupTag);
  popup->setEndingBlock([&](std::int64_t, const std::shared_ptr<void>&) { answered = true; });
  pager->view()->addSubview(popup);
  pager->presentViewController(std::make_shared<uikit::ViewController>(), false);
  runFor(1);
  ASSERT_TRUE(tesvane::AppShell::presentedAbove(pager));
  ASSERT_TRUE(app_->viewDeckController()->openSide(uikit::ViewDeckSide::left, false));
  runFor(1);
  // Clears the open flag, so the foreground setting it back is something the test can see.
  pager->setIsAppOpen(false);

  auto& application = uikit::Application::sharedApplication();
  application.background();
  runFor(1);
  // Blanks the background image while the app is in the background. The checks that follow, made
  // before the run loop turns, show the foreground restores it straight away.
  pager->backgroundImageView()->setAlpha(0);
  application.foreground();
  EXPECT_TRUE(pager->isAppOpen());
  EXPECT_DOUBLE_EQ(pager->backgroundImageView()->alpha(), 1) << "the start image covers the return";
  // After one turn, the menu is closed, the presented screen is gone, and the popup is removed
  // without its ending block ever running.
  runFor(1);
  EXPECT_FALSE(app_->viewDeckController()->isSideOpen(uikit::ViewDeckSide::left));
  EXPECT_FALSE(tesvane::AppShell::presentedAbove(pager));
  EXPECT_FALSE(pager->view()->viewWithTag(tesvane::SplashWindow::kPopupTag));
  EXPECT_FALSE(answered) << "a popup removed by the return is no answer";
}

// The pager's own steps run only when the pager is the screen on top.
TEST_F(LifeCycleTest, ThePagerStepsWaitForThePagerOnTop) {
  launch();
  layOut();
  auto pager = std::dynamic_pointer_cast<tesvane::WallpaperPagerViewController>(home());
  ASSERT_TRUE(pager);
  // A plain screen pushed over the pager means the foreground's pager steps must not run, so the
  // open flag stays false.
  app_->center()->pushViewController(std::make_shared<uikit::ViewController>(), false);
  runFor(1);
  pager->setIsAppOpen(false);
  backgroundAndBack();
  EXPECT_FALSE(pager->isAppOpen());
}

// The platform keeps a presentation on the drawer: an ad presented by the pager is still found.
TEST_F(LifeCycleTest, LeavingWhileAnAdIsUpSkipsTheNextStartAd) {
  struct Case {
    bool ad;
    bool flagged;
  };
  for (const Case c : {Case{true, true}, Case{false, false}}) {
    newProcess();
    launch();
    layOut();
    // Clears the flag first, so only this case's backgrounding can set it.
    catalogue_->setDisableNextInterstitialClose(false);
    auto shown = c.ad ? std::make_shared<FullScreenAd>() : std::make_shared<uikit::ViewController>();
    // Presents from the centre's top screen. The check that follows is made right after
    // backgrounding, before the run loop turns.
    app_->center()->topViewController()->presentViewController(shown, false);
    runFor(1);
    uikit::Application::sharedApplication().background();
    EXPECT_EQ(catalogue_->disableNextInterstitialClose(), c.flagged) << c.ad;
    uikit::Application::sharedApplication().foreground();
    runFor(1);
  }
}

// The invitation and the maintenance alert go over what the user sees in the centre: a screen presented
// there is kept by the drawer, and still counts.
TEST_F(LifeCycleTest, TheVisibleControllerOfTheCentreIsWhatIsPresentedOverIt) {
  launch();
  layOut();
  // With nothing presented, the centre's visible controller is the centre itself; once a screen is
  // presented over the home screen, it is that screen.
  EXPECT_EQ(tesvane::AppDelegate::visibleViewController(app_->center()), app_->center());
  auto shown = std::make_shared<uikit::ViewController>();
  home()->presentViewController(shown, false);
  runFor(1);
  EXPECT_EQ(tesvane::AppDelegate::visibleViewController(app_->center()), shown);
}

TEST_F(LifeCycleTest, UrlAndActivityEntryPoints) {
  launch();
  foundation::ConsoleCapture console;
  auto& application = uikit::Application::sharedApplication();
  // The app's own link leaves a deep-link type pending.
  ASSERT_TRUE(application.openUrl("tesvane://popular"));
  EXPECT_TRUE(tesvane::DeepLinkManager::shared()->deeplinkType());
  // Not a link (an unknown host, text that is no URL): taken all the same, and the pending link is gone.
  for (const char* text : {"tesvane://nowhere/1", "not a url at all"}) {
    // Queues the "new" link first, so each non-link can be seen to clear it.
    app_->openURL("tesvane://new", foundation::Value());
    ASSERT_TRUE(tesvane::DeepLinkManager::shared()->deeplinkType());
    EXPECT_TRUE(application.openUrl(text)) << text;
    EXPECT_FALSE(tesvane::DeepLinkManager::shared()->deeplinkType()) << text;
  }
  // The last opening was text with no host, so `last` is empty.
  EXPECT_EQ(app_->last(), "");
  // A web-browsing activity with an empty URL is still accepted.
  EXPECT_TRUE(application.continueActivity(uikit::UserActivity{uikit::UserActivity::browsingWeb, "", {}}));
  EXPECT_TRUE(console.contains("Deep link accepted: tesvane://new"));

  // The older entry point is the social SDK's: its own return URLs only, and no deep link.
  foundation::Bundle::main().setInfoValue("FacebookAppID", foundation::Value("12345"));
  // Only a URL from the social source is taken. The app's own link from another source is refused
  // and leaves no deep link, yet the social SDK was offered both URLs.
  EXPECT_TRUE(app_->openURL("fb12345://authorize", "com.social", foundation::Value()));
  EXPECT_FALSE(app_->openURL("tesvane://popular", "com.other", foundation::Value()));
  EXPECT_FALSE(tesvane::DeepLinkManager::shared()->deeplinkType());
  EXPECT_EQ(social::SocialSdk::shared().openedURLs().size(), 2u);
}

TEST_F(LifeCycleTest, ShowTopsPrintsEachPeriodsScaledTotal) {
  launch();
  parse::Parse::initializeWithConfiguration("app-id", "client-key", "http://parse.test/parse/tesvane-new");
  auto server = parse::FakeServer::install();
  using foundation::Value;
  auto row = [](const char* id, std::int64_t week, std::int64_t month) {
    return Value(Value::Dictionary{{"objectId", Value(id)},
                                   {"wallpaperIDString", Value(std::string("w") + id)},
                                   {"w12_2024", Value(week)},
                                   {"M3_2024", Value(month)}});
  };
  // Row a holds week 2 and month 5; row b holds week 3 and month 0. Both columns sum to 5 across
  // the two rows, and each expected total line prints 40.
  server->answerFind("Saves3", {row("a", 2, 5), row("b", 3, 0)});
  foundation::ConsoleCapture console;
  app_->showTops();
  runFor(1);
  const auto& calls = server->log();
  ASSERT_FALSE(calls.empty());
  // The report's find request asks for a limit of 10000 rows.
  EXPECT_EQ(calls.back().parameters.get("limit").integerValue(), 10000);
  const auto lines = console.lines();
  // Gives a line's position in the console output, or lines.size() when the line is missing, so a
  // missing line fails the ordering checks.
  auto at = [&](const std::string& text) {
    return std::find(lines.begin(), lines.end(), text) - lines.begin();
  };
  // The expected order is "2", then the month total, then the week total, then "finish!!!", which
  // must be present.
  EXPECT_LT(at("2"), at("all top M3_2024 = 40"));
  EXPECT_LT(at("all top M3_2024 = 40"), at("all top w12_2024 = 40"));
  EXPECT_LT(at("all top w12_2024 = 40"), at("finish!!!"));
  EXPECT_LT(at("finish!!!"), static_cast<long>(lines.size()));
  server->uninstall();
  parse::Parse::resetForTesting();
}

TEST_F(LifeCycleTest, APingAddsAHostThatKeepsAnswering) {
  using Outcome = net::PingProbe::Outcome;
  launch();
  foundation::ConsoleCapture console;
  // Per-host outcome scripts: a.test answers unexpectedly and then replies; b.test replies and
  // then times out; c.test replies, fails to send, and replies again. nowhere.test has no script.
  net::PingProbe::scriptForTesting("a.test", {Outcome::unexpected, Outcome::reply});
  net::PingProbe::scriptForTesting("b.test", {Outcome::reply, Outcome::timeout});
  net::PingProbe::scriptForTesting("c.test", {Outcome::reply, Outcome::sendFailed, Outcome::reply});
  for (const char* host : {"a.test", "b.test", "c.test", "nowhere.test"}) app_->createPingWithHostName(host);
  runFor(5);
  // After five seconds only a.test is in the server list, the console prints that list, and a
  // failure to start is logged.
  EXPECT_EQ(catalogue_->servers(), std::vector<std::string>{"a.test"});
  EXPECT_TRUE(console.contains("servers: (a.test)"));
  EXPECT_TRUE(console.contains("failed to start"));
  net::PingProbe::resetForTesting();
}

TEST_F(LifeCycleTest, LaunchStartsTheSocialSdkAndSwitchesTheRatingPromptOff) {
  foundation::Bundle::main().setInfoValue("AppStoreId", foundation::Value("1440000001"));
  storekit::RatingPrompt::shared().resetForTesting();
  // Resets the prompt, so its automatic prompting is known to be on before launch turns it off.
  ASSERT_TRUE(storekit::RatingPrompt::shared().promptsAutomatically());
  launch();
  EXPECT_TRUE(social::SocialSdk::shared().isStarted());
  const auto& rating = storekit::RatingPrompt::shared();
  // After launch, automatic prompting is off, the day, use and event thresholds are −1, reminding
  // is 0, and the store id is the one from the bundle.
  EXPECT_FALSE(rating.promptsAutomatically());
  EXPECT_EQ(rating.daysUntilPrompt(), -1);
  EXPECT_EQ(rating.usesUntilPrompt(), -1);
  EXPECT_EQ(rating.significantEventsUntilPrompt(), -1);
  EXPECT_EQ(rating.timeBeforeReminding(), 0);
  EXPECT_EQ(rating.appStoreID(), "1440000001");
}

using foundation::Value;

// `last` is what opened the application last: a push's wallpaper id, or a URL's host (empty for a URL
// without one); each opening replaces the one before.
TEST_F(LifeCycleTest, LastIsWhatOpenedTheApplicationLast) {
  onesignal::OneSignal::resetForTesting();
  launch();
  // Push opening needs enablePush and one turn of the clock before any push is opened.
  app_->enablePush();
  runFor(1);
  struct Step {
    const char* push;  // a push carrying this wallpaper id, else the URL below
    const char* url;
    const char* last;
  };
  // Each step replaces the last value: a push gives its wallpaper id, a URL gives its host
  // ("popular", "item"), and text that is no URL gives "".
  const Step steps[] = {
      {"abc", nullptr, "abc"},           {nullptr, "tesvane://popular", "popular"},
      {"def", nullptr, "def"},           {nullptr, "tesvane://item/Wp1", "item"},
      {nullptr, "not a url at all", ""}, {"ghi", nullptr, "ghi"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.push ? s.push : s.url);
    if (s.push) {
      onesignal::OneSignal::openPush(Value(
          Value::Dictionary{{"additionalData", Value(Value::Dictionary{{"wallpaper", Value(s.push)}})}}));
    } else {
      uikit::Application::sharedApplication().openUrl(s.url);
    }
    // A tenth of a second lets each opening be handled before `last` is read.
    runFor(0.1);
    EXPECT_EQ(app_->last(), s.last);
  }
  onesignal::OneSignal::resetForTesting();
}

// Each return to the foreground runs the refresh chain again: the remote configuration, the server's
// configuration, then the catalogue.
TEST_F(LifeCycleTest, TheReturnToTheForegroundRefreshesTheConfigurationsAndTheCatalogue) {
  parse::Parse::initializeWithConfiguration("app-id", "client-key", "http://parse.test/parse/tesvane-new");
  auto server = parse::FakeServer::install();
  // The fake server answers the config read and the Wallpaper query with empty results; count
  // tallies logged calls by path.
  server->answerConfig({});
  server->answerFind("Wallpaper", {});
  auto count = [&](const std::string& path) {
    long n = 0;
    for (const auto& call : server->log()) n += call.path == path;
    return n;
  };
  launch();
  runFor(5);
  const long reads = count("config");
  const long queries = count("classes/Wallpaper");
  // Five seconds after launch there has been exactly one config read.
  ASSERT_EQ(reads, 1);

  auto& application = uikit::Application::sharedApplication();
  application.background();
  // A minute in the background adds no reads. The return to the foreground then adds exactly one
  // config read and one catalogue query.
  runFor(60);
  EXPECT_EQ(count("config"), reads) << "nothing is read in the background";
  application.foreground();
  runFor(5);
  EXPECT_EQ(count("config"), reads + 1);
  EXPECT_EQ(count("classes/Wallpaper"), queries + 1);
  server->uninstall();
  parse::Parse::resetForTesting();
}

// The invitation comes up over what the user sees in the drawer's centre, never over the drawer itself.
TEST_F(LifeCycleTest, TheBetaInvitationGoesOverTheCentresVisibleScreen) {
  // Runs the same flow twice: once with the home screen on top, once with a plain screen presented
  // over the pager.
  for (const bool presented : {false, true}) {
    SCOPED_TRACE(presented ? "a screen presented over the home screen" : "the home screen");
    newProcess();
    auto& defaults = foundation::UserDefaults::standard();
    defaults.setInteger(2, "kAppRunCount");  // the third run: the invitation from the third wallpaper on
    defaults.setBool(true, "kKeyPush");      // no push popup in the way
    // Removes the invitation flag and resets the pager's class values, so the invitation can fire
    // again in this case.
    defaults.removeObjectForKey("isUserInvite");
    tesvane::WallpaperPagerViewController::resetClassValuesForTesting();
    launch();
    // The remote configuration turns invitations on only after launch, and the list holds 8
    // wallpapers.
    parse::Config::setCurrentForTesting({{"isInviteUsers", Value(true)}});
    setCurrentList(8);
    postImagesLoaded(true);
    layOut();
    auto pager = std::dynamic_pointer_cast<tesvane::WallpaperPagerViewController>(home());
    ASSERT_TRUE(pager);
    std::shared_ptr<uikit::ViewController> over = app_->center();
    if (presented) {
      over = std::make_shared<uikit::ViewController>();
      pager->presentViewController(over, false);
      runFor(1);
    }
    auto list = pager->collectionView();
    // Scrolls to rows 1, 2 and 3, passing each visible record to updateModel, with a second after
    // each move.
    for (long row = 1; row <= 3; ++row) {
      list->scrollToItemAtIndexPath(uikit::IndexPath::forRow(row, 0),
                                    uikit::CollectionViewScrollPosition::left, false);
      list->layoutIfNeeded();
      pager->updateModel(list->returnVisibleRecord());
      runFor(1);
    }
    EXPECT_TRUE(defaults.boolForKey("isUserInvite"));
    // The popup may be found on the window or on the covering screen's view, but it must sit
    // directly on the view of whatever covers the centre.
    auto popup = app_->window()->viewWithTag(tesvane::SplashWindow::kPopupTag);
    if (!popup) popup = over->view()->viewWithTag(tesvane::SplashWindow::kPopupTag);
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->accessibilityIdentifier(), "popupOmbrel");
    EXPECT_EQ(popup->superview().get(), over->view().get()) << "the popup is not over the visible screen";
    parse::Config::resetCurrentForTesting();
  }
}

}  // namespace shell_test
