/*
 * Exercises WatchPhoneManager, the phone side of the watch link, against a simulated watch
 * session, an offline transport, a temporary home and a catalogue of six wallpapers with ids a to
 * f. The fixture builds a pager over a big collection view, places it in a navigation stack inside
 * a view deck and installs that as the application delegate's shell. It also installs recording
 * pager actions and then starts the shared manager. ask delivers a watch message on the session's
 * delivery queue and returns what was answered and on which queue; sentToWatch lists what reached
 * the simulated watch.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browsing/NewWallpapersCollectionViewCell.h"
#include "browsing/WallpaperPagerViewController.h"
#include "browsing/WallpapesCollectionView.h"
#include "catalogue/AppShell.h"
#include "catalogue/DataParseSingleton.h"
#include "catalogue/FavoriteICloud.h"
#include "menu/CategoriesViewController.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/FakeTransport.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/ApplicationDelegate.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/ViewDeckController.h"
#include "platform/watchconnectivity/Session.h"
#include "support/OfflineServices.h"
#include "support/ScopedWatchSession.h"
#include "support/TempHome.h"
#include "support/VirtualClockTest.h"
#include "watch/WatchPagerActions.h"
#include "watch/WatchPhoneManager.h"

namespace {

using foundation::Value;
using tesvane::WallpaperRecord;
using tesvane::WallpaperRecordPtr;
using tesvane::WallpaperRecords;
using tesvane::WatchPhoneManager;
using watchconnectivity::Dictionary;
using watchconnectivity::Session;
using watchconnectivity::SimulatedWatch;

// The application delegate as far as the watch link looks: a drawer whose centre stack the test sets.
struct TestShell : uikit::ApplicationDelegate, tesvane::AppShell {
  // Its top controller decides whether pager commands run; coverPager pushes another controller
  // over the pager.
  std::shared_ptr<uikit::NavigationController> navigation;
  std::shared_ptr<uikit::ViewDeckController> deck;
  std::shared_ptr<uikit::ViewDeckController> viewDeckController() const override { return deck; }
};

// Records each pager action by name, with the target id for scrolls, so tests can check which
// actions ran and in what order.
struct RecordingActions : tesvane::WatchPagerActions {
  std::vector<std::string> calls;
  void scrollToWallpaper(tesvane::WallpaperPagerViewController&, const std::string& id) override {
    calls.push_back("scroll " + id);
  }
  void favorite(tesvane::WallpaperPagerViewController&) override { calls.push_back("favorite"); }
  void share(tesvane::WallpaperPagerViewController&, const std::shared_ptr<uikit::Image>&) override {
    calls.push_back("share");
  }
};

// What the phone answered one watch message, and from which queue.
struct Replies {
  std::vector<std::string> replies;
  std::vector<std::string> queues;
};

Dictionary json(const std::string& text) {
  auto parsed = Value::fromJson(text);
  // Text that is not valid JSON, or not an object, quietly gives an empty dictionary.
  return parsed.value && parsed.value->isDictionary() ? parsed.value->dictionary() : Dictionary{};
}

class WatchPhoneTest : public testing_support::VirtualClockTest {
 protected:
  void SetUp() override {
    VirtualClockTest::SetUp();
    // The temporary home is created first and released last, bracketing everything else the
    // fixture sets up.
    home_ = std::make_unique<testing_support::TempHome>();
    foundation::UserDefaults::resetForTesting();
    transport_ = testing_support::goOffline();
    tesvane::FavoriteICloud::shared().resetForTesting();
    photos::PhotoLibrary::setAuthorizationStatus(photos::AuthorizationStatus::authorized);
    catalogue_ = std::make_shared<tesvane::DataParseSingleton>();
    tesvane::DataParseSingleton::setSharedManagerForTesting(catalogue_);
    // Six records with the image URL under ipadRetina_RU give the current list the order a, b, c,
    // d, e, f that the tests compare against.
    for (const char* id : {"a", "b", "c", "d", "e", "f"}) {
      records_.push_back(std::make_shared<WallpaperRecord>(
          "Wallpaper", id, std::nullopt,
          Value::Dictionary{
              {"ipadRetina_RU", Value(std::string("http://media.localhost/img/") + id + ".jpg")}}));
    }
    catalogue_->setAllWallpapers(std::make_shared<WallpaperRecords>(records_));
    catalogue_->setCurrentWallpappers(std::make_shared<WallpaperRecords>(records_));

    WatchPhoneManager::resetForTesting();
    tesvane::WatchPagerActions::setCurrent(actions_);

    pager_ = std::make_shared<tesvane::WallpaperPagerViewController>();
    list_ = std::make_shared<tesvane::WallpapesCollectionView>(uikit::Screen::mainScreen().bounds());
    // The list is sized, filled and laid out before the manager starts, so a first visible row and
    // visible cells exist when requests arrive.
    list_->setIsBig(true);
    list_->updateScroll();
    list_->updateArray(catalogue_->currentWallpappers());
    list_->layoutIfNeeded();
    pager_->setCollectionView(list_);
    shell_->navigation = std::make_shared<uikit::NavigationController>(pager_);
    shell_->deck = std::make_shared<uikit::ViewDeckController>(shell_->navigation, nullptr);
    uikit::Application::sharedApplication().setDelegate(shell_);

    manager_ = WatchPhoneManager::shared();
    // runUntilIdle lets the session activation finish before any test sends.
    manager_->start();
    runUntilIdle();
  }
  void TearDown() override {
    // Waiting past the reply timeout lets outstanding requests and the one-second scroll window
    // finish before shared state is reset in roughly the reverse order of SetUp.
    runFor(Session::kDefaultReplyTimeout + 5);
    uikit::Application::sharedApplication().resetForTesting();
    tesvane::WatchPagerActions::setCurrent(nullptr);
    // The fixture drops its own reference before the singleton is reset.
    manager_.reset();
    WatchPhoneManager::resetForTesting();
    tesvane::DataParseSingleton::setSharedManagerForTesting(nullptr);
    catalogue_.reset();
    tesvane::FavoriteICloud::shared().resetForTesting();
    photos::PhotoLibrary::resetForTesting();
    testing_support::endOffline();
    foundation::UserDefaults::resetForTesting();
    home_.reset();
    VirtualClockTest::TearDown();
  }

  // The watch sends `message` (with a reply handler when `withReply`); what the phone answered, after
  // `seconds`.
  Replies ask(const std::string& message, bool withReply = true, double seconds = 0.1) {
    auto replies = std::make_shared<Replies>();
    tesvane::WatchReplyHandler handler;
    if (withReply) {
      handler = [replies](Dictionary reply) {
        replies->replies.push_back(Value(reply).toJson());
        replies->queues.push_back(foundation::DispatchQueue::currentLabel());
      };
    }
    auto manager = manager_;
    auto session = session_;
    // The message goes through the session's delivery queue, as a real watch message would. The
    // shared Replies outlives ask, so handlers firing during runFor still have somewhere to write;
    // seconds is virtual time, 0.1 by default.
    session_->deliveryQueue()->async(
        [manager, session, handler, m = json(message)] { manager->messageReceived(session, m, handler); });
    runFor(seconds);
    return *replies;
  }
  std::vector<std::string> currentIds() const {
    // Ids of the current list, in display order.
    return WatchPhoneManager::getObjectsIdFromArray(*catalogue_->currentWallpappers());
  }
  std::vector<std::string> favoriteIds() {
    return WatchPhoneManager::getObjectsIdFromArray(
        WallpaperRecords(tesvane::FavoriteICloud::shared().array()));
  }
  // What the phone sent the watch, as JSON, oldest first.
  std::vector<std::string> sentToWatch() const {
    std::vector<std::string> out;
    for (const auto& d : session_->watch().received()) out.push_back(Value(d).toJson());
    return out;
  }
  void coverPager() {
    // Pushing a plain controller puts something above the pager, which is how tests check the
    // commands that need the pager on top.
    shell_->navigation->pushViewController(std::make_shared<uikit::ViewController>(), false);
  }

  std::unique_ptr<testing_support::TempHome> home_;
  std::shared_ptr<net::FakeTransport> transport_;
  std::shared_ptr<tesvane::DataParseSingleton> catalogue_;
  WallpaperRecords records_;
  testing_support::ScopedWatchSession scoped_;
  std::shared_ptr<Session> session_ = scoped_.session();
  std::shared_ptr<RecordingActions> actions_ = std::make_shared<RecordingActions>();
  std::shared_ptr<TestShell> shell_ = std::make_shared<TestShell>();
  std::shared_ptr<tesvane::WallpaperPagerViewController> pager_;
  std::shared_ptr<tesvane::WallpapesCollectionView> list_;
  std::shared_ptr<WatchPhoneManager> manager_;
};

TEST_F(WatchPhoneTest, ReadRequestsAnswerFromABackgroundQueueOnlyWithAReplyHandler) {
  // records_[3] is "d", which is why the favourites reply below is ["d"].
  tesvane::FavoriteICloud::shared().toggle(records_[3]);
  auto current = ask(R"({"request": 3, "1": ""})");
  EXPECT_EQ(current.replies, std::vector<std::string>{R"({"data":["a","b","c","d","e","f"]})"});
  // Both read requests are answered from the background global queue, not from main.
  EXPECT_EQ(current.queues, std::vector<std::string>{"global.background"});
  auto favorites = ask(R"({"request": 4, "1": ""})");
  EXPECT_EQ(favorites.replies, std::vector<std::string>{R"({"favorites":["d"]})"});
  EXPECT_EQ(favorites.queues, std::vector<std::string>{"global.background"});

  for (const char* request :
       {R"({"request": 1})", R"({"request": 3})", R"({"request": 4})", R"({"request": 10, "id": "a"})"}) {
    SCOPED_TRACE(request);
    // Without a reply handler these do nothing at all.
    auto before = transport_->log().size();
    ask(request, false);
    EXPECT_EQ(transport_->log().size(), before);
  }
}

TEST_F(WatchPhoneTest, TheVisibleRowIsAnsweredFromTheMainQueueWhenThereIsOne) {
  auto visible = ask(R"({"request": 1, "1": ""})");
  ASSERT_EQ(visible.replies.size(), 1u);
  // The reply is the list's first visible row, answered on main; once the list holds no array
  // there is no reply at all.
  EXPECT_EQ(visible.replies[0], R"({"data":)" + std::to_string(*list_->firstVisibleRow()) + "}");
  EXPECT_EQ(visible.queues[0], "main");

  list_->updateArray(nullptr);
  list_->reloadData();
  list_->layoutIfNeeded();
  EXPECT_TRUE(ask(R"({"request": 1})").replies.empty());
}

TEST_F(WatchPhoneTest, AWatchScrollMovesTheListAndKeepsThePhoneQuietForOneSecond) {
  // The scroll gets no reply, moves the list to row 3, records row 3 and closes the sending
  // window.
  auto replies = ask(R"({"request": 2, "data": 3})", true, 0.5);
  EXPECT_TRUE(replies.replies.empty());
  list_->layoutIfNeeded();
  EXPECT_EQ(list_->firstVisibleRow(), 3);
  EXPECT_EQ(WatchPhoneManager::lastScrollPosition(), 3);
  EXPECT_FALSE(WatchPhoneManager::canSendScroll());
  runFor(0.1);
  // A second scroll inside the window starts it again.
  ask(R"({"request": 2, "data": 4})");
  runFor(0.6);
  EXPECT_FALSE(WatchPhoneManager::canSendScroll());
  runFor(0.5);
  EXPECT_TRUE(WatchPhoneManager::canSendScroll());
  EXPECT_EQ(WatchPhoneManager::lastScrollPosition(), 4);

  // Rows that are not integers are refused outright.
  for (const char* bad : {R"({"request": 2, "data": "3"})", R"({"request": 2})"}) {
    SCOPED_TRACE(bad);
    ask(bad);
    // A string row or a missing row leaves both the remembered row 4 and the open window
    // untouched.
    EXPECT_EQ(WatchPhoneManager::lastScrollPosition(), 4);
    EXPECT_TRUE(WatchPhoneManager::canSendScroll());
  }
  // A row the list does not have scrolls nothing, but is still remembered and still quiets the phone.
  const auto visible = list_->firstVisibleRow();
  // -1, 6 (one past the last of six rows) and the largest int64 all fall outside the list.
  // runFor(1.1) reopens the window before the next case.
  for (std::int64_t row : {std::int64_t{-1}, std::int64_t{6}, std::int64_t{9223372036854775807}}) {
    SCOPED_TRACE(row);
    ask(R"({"request": 2, "data": )" + std::to_string(row) + "}");
    list_->layoutIfNeeded();
    EXPECT_EQ(list_->firstVisibleRow(), visible);
    EXPECT_EQ(WatchPhoneManager::lastScrollPosition(), row);
    EXPECT_FALSE(WatchPhoneManager::canSendScroll());
    runFor(1.1);
  }
}

// The pages a watch scroll passes through are not echoed while the window is open, and the row the watch
// asked for is not echoed after it closes either; any other row is.
TEST_F(WatchPhoneTest, ThePhoneEchoesNeitherTheWatchsScrollNorItsRowAfterTheWindow) {
  ask(R"({"request": 2, "data": 3})", true, 0.2);
  struct Shown {
    double after;  // seconds after the watch's scroll
    std::int64_t row;
    const char* sent;  // what reaches the watch, or nothing
  };
  // Rows 2 at 0.3 s and 3 at 0.6 s fall inside the window. Row 3 at 1.2 s equals the watch's row,
  // so it is not echoed. Only row 4 at 1.5 s reaches the watch as a scrollTo message.
  const Shown pages[] = {
      {0.3, 2, nullptr},                      // passed through inside the window
      {0.6, 3, nullptr},                      // the scroll settles inside the window
      {1.2, 3, nullptr},                      // the watch's own row, after the window
      {1.5, 4, R"({"data":4,"request":2})"},  // the user pages on
  };
  // The watch's scroll took 0.2 s inside ask, so elapsed starts there and each runFor advances
  // only the gap to the next page.
  double elapsed = 0.2;
  for (const auto& page : pages) {
    SCOPED_TRACE(page.row);
    runFor(page.after - elapsed);
    elapsed = page.after;
    const auto before = sentToWatch().size();
    manager_->pageShownOnPhone(page.row);
    runUntilIdle();
    const auto sent = sentToWatch();
    if (!page.sent) {
      EXPECT_EQ(sent.size(), before);
    } else {
      ASSERT_EQ(sent.size(), before + 1);
      EXPECT_EQ(sent.back(), page.sent);
    }
  }
}

TEST_F(WatchPhoneTest, RowsThePhoneSendsAreRememberedSoReturnsStillReachTheWatch) {
  ask(R"({"request": 2, "data": 3})");
  runFor(1.1);
  manager_->sendMessage({{"data", Value(4)}}, tesvane::RequestType::scrollTo);
  // A row the phone sends is remembered as the last exchanged row, just like a row the watch sent.
  EXPECT_EQ(WatchPhoneManager::lastScrollPosition(), 4);
  // Back on the watch's row: it differs from the last row exchanged, so the pager may send it.
  manager_->sendMessage({{"data", Value(3)}}, tesvane::RequestType::scrollTo);
  runUntilIdle();
  EXPECT_EQ(WatchPhoneManager::lastScrollPosition(), 3);
  EXPECT_EQ(sentToWatch(),
            (std::vector<std::string>{R"({"data":4,"request":2})", R"({"data":3,"request":2})"}));
  // The counter counts the two sends by the phone; the incoming watch scroll does not add to it.
  EXPECT_EQ(manager_->counter(), 2);
}

TEST_F(WatchPhoneTest, ChangeCategorySelectsAListOnlyWhileThePagerIsOnTop) {
  manager_->setNotFirst(true);
  ask(R"({"request": 6, "row": 1, "section": 0})");
  // IndexPath is written section first, so {0, 1} is section 0, row 1.
  EXPECT_EQ(catalogue_->lastCategoryIndexPath(), (foundation::IndexPath{0, 1}));
  EXPECT_TRUE(sentToWatch().empty()) << "a watch-driven change is not echoed";

  // A path that names no list leaves the list but is recorded as the last one passed.
  const auto shown = currentIds();
  // A negative row, rows past the end and large sections are each recorded as the last path, while
  // the current list keeps its ids.
  for (foundation::IndexPath path :
       {foundation::IndexPath{0, -1}, foundation::IndexPath{0, 7}, foundation::IndexPath{10, 12},
        foundation::IndexPath{500, 0}, foundation::IndexPath{2, 99}}) {
    SCOPED_TRACE(std::to_string(path.section) + "," + std::to_string(path.row));
    ask(R"({"request": 6, "row": )" + std::to_string(path.row) + R"(, "section": )" +
        std::to_string(path.section) + "}");
    EXPECT_EQ(catalogue_->lastCategoryIndexPath(), path);
    EXPECT_EQ(currentIds(), shown);
  }
  ask(R"({"request": 6, "row": 1, "section": 0})");
  // A string row or a missing section is refused, so the last path stays at section 0, row 1.
  for (const char* bad : {R"({"request": 6, "row": "2", "section": 0})", R"({"request": 6, "row": 2})"}) {
    SCOPED_TRACE(bad);
    ask(bad);
    EXPECT_EQ(catalogue_->lastCategoryIndexPath(), (foundation::IndexPath{0, 1}));
  }
  coverPager();
  ask(R"({"request": 6, "row": 2, "section": 0})");
  // With the pager covered, the request is ignored and the last path is unchanged.
  EXPECT_EQ(catalogue_->lastCategoryIndexPath(), (foundation::IndexPath{0, 1}));
}

TEST_F(WatchPhoneTest, ChangeCategoryToTheFirstRowSynchronisesInstead) {
  // Row 0 of section 0 is recorded. Instead of only selecting a list, the phone also asks the
  // watch for its list with the filler payload and request 3.
  ask(R"({"request": 6, "row": 0, "section": 0})");
  EXPECT_EQ(catalogue_->lastCategoryIndexPath(), (foundation::IndexPath{0, 0}));
  ASSERT_FALSE(sentToWatch().empty());
  EXPECT_EQ(sentToWatch().front(), R"({"1":"","request":3})");
}

TEST_F(WatchPhoneTest, PagerCommandsRunThePagersActionsOnlyWhenItIsOnTop) {
  ask(R"({"request": 7, "id": "c"})");
  ask(R"({"request": 8})");
  // A numeric id is refused, so only the string id c scrolls and request 8 favourites.
  ask(R"({"request": 7, "id": 3})");
  EXPECT_EQ(actions_->calls, (std::vector<std::string>{"scroll c", "favorite"}));
  // Sharing needs the page's image.
  auto cell = list_->returnVisibleCell();
  ASSERT_TRUE(cell);
  // With the visible cell's image cleared, share is not called; once it has a solid image, it is.
  cell->image()->setImage(nullptr);
  ask(R"({"request": 9})");
  ASSERT_EQ(actions_->calls.size(), 2u);
  cell->image()->setImage(uikit::Image::solid({4, 4}, 1, 0.1, 0.2, 0.3));
  ask(R"({"request": 9})");
  EXPECT_EQ(actions_->calls.back(), "share");

  actions_->calls.clear();
  coverPager();
  // With the pager covered, none of the three commands reaches the actions.
  for (const char* m : {R"({"request": 7, "id": "c"})", R"({"request": 8})", R"({"request": 9})"}) ask(m);
  EXPECT_TRUE(actions_->calls.empty());
}

TEST_F(WatchPhoneTest, SaveStartsTheWatchImageDownloadAndAlwaysAnswersEmpty) {
  struct Case {
    const char* message;
    bool downloads;
  };
  // Only the known id c starts a download; an unknown string id and a numeric id do not. All three
  // cases still get an empty reply from the background queue.
  for (const Case& c :
       {Case{R"({"request": 10, "id": "c"})", true}, Case{R"({"request": 10, "id": "zz"})", false},
        Case{R"({"request": 10, "id": 7})", false}}) {
    SCOPED_TRACE(c.message);
    transport_->removeAll();
    const auto before = transport_->log().size();
    auto replies = ask(c.message);
    EXPECT_EQ(replies.replies, std::vector<std::string>{"{}"});
    EXPECT_EQ(replies.queues, std::vector<std::string>{"global.background"});
    bool downloaded = false;
    const auto log = transport_->log();
    for (std::size_t i = before; i < log.size(); ++i)
      downloaded |= log[i].url.find("c-42.jpg") != std::string::npos;
    EXPECT_EQ(downloaded, c.downloads);
  }
}

TEST_F(WatchPhoneTest, MalformedAndUnhandledRequestsChangeNothingAndGetNoReply) {
  foundation::ConsoleCapture console;
  const auto before = currentIds();
  // Out-of-range and non-integer requests, and the in-range requests 5, 11, 12 and 13 sent from
  // the watch, all get no reply and change nothing. The scroll window stays open throughout.
  for (const char* m :
       {R"({"request": 0})", R"({"request": 14})", R"({"request": "2", "data": 1})", R"({})",
        R"({"request": 5})", R"({"request": 11})", R"({"request": 12})", R"({"request": 13, "id": "a"})",
        R"({"request": 2.0, "data": 1})", R"({"request": true})"}) {
    SCOPED_TRACE(m);
    EXPECT_TRUE(ask(m).replies.empty());
  }
  EXPECT_EQ(currentIds(), before);
  EXPECT_TRUE(actions_->calls.empty());
  EXPECT_TRUE(WatchPhoneManager::canSendScroll());
  // The console shows the reason for each refusal, with different texts for an unknown number and
  // a non-integer.
  EXPECT_TRUE(console.contains("watch: ignored (unknown request 14)"));
  EXPECT_TRUE(console.contains("watch: ignored (\"request\" is not an integer)"));
}

TEST_F(WatchPhoneTest, TheFirstCatalogueLoadAdoptsTheWatchsListAndFavouritesOnce) {
  tesvane::FavoriteICloud::shared().toggle(records_[0]);
  auto& watch = session_->watch();
  // The scripted answers are consumed in order: the list, then the visible row, then the
  // favourites.
  watch.scriptAnswer(SimulatedWatch::Answer::replyWith(json(R"({"data": ["e", "b", "a"]})")));
  watch.scriptAnswer(SimulatedWatch::Answer::replyWith(json(R"({"data": 1})")));
  watch.scriptAnswer(SimulatedWatch::Answer::replyWith(json(R"({"favorites": ["a", "c", "zz"]})")));
  auto shown = list_->array();
  // The notification is posted twice, yet only one synchronisation happens: notFirst is set and
  // only three messages ever reach the watch.
  foundation::NotificationCenter::defaultCenter().postNotificationName("ImagesLoadedNotification",
                                                                       Value(true));
  foundation::NotificationCenter::defaultCenter().postNotificationName("ImagesLoadedNotification",
                                                                       Value(true));
  EXPECT_TRUE(manager_->notFirst());
  runFor(0.5);
  EXPECT_EQ(currentIds(), (std::vector<std::string>{"e", "b", "a"}));
  // The list is adopted into the catalogue without reloading list_.
  EXPECT_EQ(list_->array(), shown) << "no screen is reloaded";
  EXPECT_EQ(sentToWatch(), (std::vector<std::string>{R"({"1":"","request":3})", R"({"1":"","request":1})"}));
  runFor(3.0);
  EXPECT_EQ(sentToWatch().back(), R"({"1":"","request":4})");
  // The watch's favourites a and c replace the phone's; the unknown id zz is dropped.
  EXPECT_EQ(favoriteIds(), (std::vector<std::string>{"a", "c"}));
  runFor(20);
  EXPECT_EQ(sentToWatch().size(), 3u) << "a second catalogue load does not synchronise again";
}

TEST_F(WatchPhoneTest, TheWatchsListIsAdoptedWithoutUnknownOrRepeatedIdsButNeverEmpty) {
  const auto before = currentIds();
  for (const char* reply :
       {R"({"data": []})", R"({"data": ["x", "y"]})", R"({"data": "b"})", R"({"data": ["b", 1]})", R"({})"}) {
    SCOPED_TRACE(reply);
    session_->watch().scriptAnswer(SimulatedWatch::Answer::replyWith(json(reply)));
    manager_->synchronizeApps();
    runFor(0.5);
    EXPECT_EQ(currentIds(), before);
  }
  // Unknown ids are dropped and a repeated id is kept once, at its first place, so b, a, x, a
  // becomes b, a.
  for (const char* reply : {R"({"data": ["b", "a", "x", "a"]})", R"({"data": ["b", "x", "a"]})"}) {
    SCOPED_TRACE(reply);
    session_->watch().scriptAnswer(SimulatedWatch::Answer::replyWith(json(reply)));
    manager_->synchronizeApps();
    runFor(0.5);
    EXPECT_EQ(currentIds(), (std::vector<std::string>{"b", "a"}));
  }
  // Failures along the chain are printed; nothing is retried.
  foundation::ConsoleCapture console;
  session_->watch().scriptAnswer(SimulatedWatch::Answer::failWith("busy"));
  manager_->synchronizeApps();
  runFor(0.5);
  // A failing watch answer is printed and the list keeps its last adopted value.
  EXPECT_TRUE(console.contains("synchronisation failed: busy"));
  EXPECT_EQ(currentIds(), (std::vector<std::string>{"b", "a"}));
}

TEST_F(WatchPhoneTest, ANewWatchWithNothingToGiveLeavesThePhoneAsItIsAndSaysNothing) {
  tesvane::FavoriteICloud::shared().toggle(records_[1]);
  const auto before = currentIds();
  auto& watch = session_->watch();
  watch.scriptAnswer(SimulatedWatch::Answer::replyWith(json(R"({"data": []})")));
  watch.scriptAnswer(SimulatedWatch::Answer::replyWith({}));
  watch.scriptAnswer(SimulatedWatch::Answer::replyWith(json(R"({"favorites": []})")));
  foundation::ConsoleCapture console;
  foundation::NotificationCenter::defaultCenter().postNotificationName("ImagesLoadedNotification",
                                                                       Value(true));
  // After 3.5 s the watch has been asked for all three things, yet the empty answers leave list
  // and favourites as they were and print no watch line.
  runFor(3.5);
  EXPECT_EQ(sentToWatch().size(), 3u) << "the list, the visible row and the favourites were asked";
  EXPECT_EQ(currentIds(), before);
  EXPECT_EQ(favoriteIds(), std::vector<std::string>{"b"});
  for (const auto& line : console.lines()) EXPECT_EQ(line.find("watch: "), std::string::npos) << line;
}

TEST_F(WatchPhoneTest, AnUnreachableWatchStopsTheSynchronisationQuietly) {
  session_->setReachable(false);
  const auto before = currentIds();
  tesvane::FavoriteICloud::shared().toggle(records_[1]);
  foundation::NotificationCenter::defaultCenter().postNotificationName("ImagesLoadedNotification",
                                                                       Value(true));
  // With the watch unreachable, 30 s pass with nothing sent and no list or favourite changed.
  runFor(30);
  EXPECT_EQ(currentIds(), before);
  EXPECT_EQ(favoriteIds(), std::vector<std::string>{"b"});
  EXPECT_TRUE(sentToWatch().empty());
  manager_->updateCategoryFromPhoneWithRow(2, 0);
  EXPECT_EQ(manager_->counter(), 1) << "fire-and-forget messages are counted even when dropped";
}

TEST_F(WatchPhoneTest, ThePhoneTellsTheWatchOfListChangesAndUnlocks) {
  // Clearing the updater and restarting the manager shows that start installs a new one.
  tesvane::CategoriesViewController::setWatchCategoryUpdater(nullptr);
  WatchPhoneManager::resetForTesting();
  manager_ = WatchPhoneManager::shared();
  manager_->start();
  runUntilIdle();
  // The side menu reaches the watch through the updater the start installs.
  manager_->updateCategoryFromPhoneWithRow(3, 2);
  manager_->unlock();
  runUntilIdle();
  EXPECT_EQ(sentToWatch(), std::vector<std::string>{R"({"request":6,"row":3,"section":2})"});
}

TEST_F(WatchPhoneTest, AnUnlockedSecretWallpaperReachesTheWatchAndTheAppGroup) {
  auto secret = std::make_shared<WallpaperRecord>(
      "Wallpaper", "s1", std::nullopt,
      Value::Dictionary{{"isSecretWallpaper", Value(true)},
                        {"ipadRetina_RU", Value(std::string("http://media.localhost/img/s1.jpg"))}});
  auto group = foundation::UserDefaults::suite("group.tesvane.widget");
  ASSERT_TRUE(group);
  // The prefilled s0 shows that the unlocked id is appended after ids already stored.
  group->setObject(Value(Value::Array{Value("s0")}), "showedRewardArray");
  catalogue_->setLastSecretWallpaperForTesting(secret);
  // The second unlock of the same wallpaper is told to the watch again but not stored twice.
  for (int i = 0; i < 2; ++i) {
    catalogue_->showSecretWallaper();
    runUntilIdle();
  }
  // Each unlock sends request 13 with id s1, but the app group stores s1 only once.
  EXPECT_EQ(sentToWatch(),
            (std::vector<std::string>{R"({"id":"s1","request":13})", R"({"id":"s1","request":13})"}));
  std::vector<std::string> stored;
  for (const auto& id : group->arrayForKey("showedRewardArray").value_or(Value::Array{})) {
    // A non-string entry shows as "?", so a stored value of the wrong type fails the comparison
    // visibly.
    stored.push_back(id.isString() ? id.string() : "?");
  }
  EXPECT_EQ(stored, (std::vector<std::string>{"s0", "s1"}));
}

}  // namespace
