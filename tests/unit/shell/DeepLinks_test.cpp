/*
 * Tests two text parsers and the route a deep link takes from an opened URL to the home screen.
 * The route runs through the shared DeepLinkManager, which keeps at most one pending link. The
 * home screen's check then performs that link: it selects a catalogue entry, may scroll, and
 * clears the pending link. DeepLinkManager and the navigator's random-index hook are process-wide,
 * so the fixture resets both before and after each test. start() builds a launched app with a
 * known catalogue, and can leave the screen not yet ready. Each test then opens a URL, runs
 * checkIfAppOpenFromUrl or posts a list notification, and reads lastCategoryIndexPath and the
 * pending link.
 */
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "app/DeepLinkManager+AppEvents.h"
#include "app/DeepLinkManager.h"
#include "app/DeeplinkNavigator.h"
#include "catalogue/DispatchQueue+Once.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/ViewController.h"

namespace shell_test {

using tesvane::DeepLinkManager;
using tesvane::DeeplinkParser;
using tesvane::DeeplinkType;

// Each URL is parsed and compared with the expected link type, or with nullopt for a rejection.
// The host matches in any case, while the id keeps its case. For item links the last path segment
// is the id, and a trailing slash or a query is ignored.
TEST(DeeplinkParserTest, ReadsTheGrammar) {
  struct Case {
    std::string url;
    std::optional<DeeplinkType> expected;
  };
  // A 300-character id must come through whole, so the parser sets no length cap on ids.
  const std::string longId(300, 'a');
  const Case cases[] = {
      {"tesvane://item/AbC123", DeeplinkType::details("AbC123")},
      {"TESVANE://ITEM/AbC123", DeeplinkType::details("AbC123")},  // the id keeps its case
      {"tesvane://item/x/AbC123", DeeplinkType::details("AbC123")},
      {"other://Item/AbC123/", DeeplinkType::details("AbC123")},  // the scheme is not looked at
      {"tesvane://category/cat7", DeeplinkType::categoryWithId("cat7")},
      {"tesvane://random", DeeplinkType::random()},
      {"tesvane://random/ignored", DeeplinkType::random()},
      {"tesvane://NEW", DeeplinkType::newList()},
      {"tesvane://popular?x=1", DeeplinkType::popular()},
      // An empty, long or spaced id is an id like any other: it matches nothing when unknown.
      {"tesvane://item/", DeeplinkType::details("")},
      {"tesvane://category/", DeeplinkType::categoryWithId("")},
      {"tesvane://item/" + longId, DeeplinkType::details(longId)},
      {"tesvane://item/a%20b", DeeplinkType::details("a b")},
      // Outside input: nothing that is not understood becomes a link.
      {"tesvane://item", std::nullopt},
      {"tesvane://category", std::nullopt},
      {"tesvane://item/%00", std::nullopt},
      {"tesvane://item/a%0Ab", std::nullopt},
      {"tesvane://item/%7F", std::nullopt},
      {"tesvane://item/%zz", std::nullopt},
      {"tesvane://favorites", std::nullopt},
      {"tesvane:item/AbC123", std::nullopt},
      {"item/AbC123", std::nullopt},
      {"", std::nullopt},
      {"tes vane://item/1", std::nullopt},
  };
  // The console is captured so that the rejected URLs' log lines can be checked after the loop.
  foundation::ConsoleCapture console;
  for (const auto& c : cases) {
    EXPECT_EQ(DeeplinkParser::parseDeepLink(c.url), c.expected) << c.url;
  }
  // At least one of the rejected inputs must have logged this line.
  EXPECT_TRUE(console.contains("Deep link ignored"));
}

// Odd bytes anywhere in the text: never a crash, never an id with control characters.
TEST(DeeplinkParserTest, SurvivesMangledInput) {
  // The seeds cover an item link, a category link with extra segments, query and fragment, and a
  // random link with another scheme.
  const std::string seeds[] = {"tesvane://item/AbC123", "tesvane://category/c/d?q=%41#f", "x://random"};
  // The noise holds partial percent escapes, separators, a space, a control byte, a high byte, an
  // escaped byte pair and brackets.
  const std::string noise[] = {"%", "%4", "/",    "//",   "?",      "#", "@",
                               ":", " ",  "\x01", "\xff", "%C3%28", "[", "]"};
  foundation::ConsoleCapture console;
  for (const auto& seed : seeds) {
    // at runs up to seed.size() inclusive, so noise is also appended after the last character.
    for (std::size_t at = 0; at <= seed.size(); ++at) {
      for (const auto& n : noise) {
        // Each position is tried twice: noise inserted into the whole seed, and the seed cut off
        // just after the noise.
        for (const std::string& text : {seed.substr(0, at) + n + seed.substr(at), seed.substr(0, at) + n}) {
          auto link = DeeplinkParser::parseDeepLink(text);
          if (!link) continue;
          // value_or falls back to the category id when the link carries no wallpaper id, so both
          // link kinds are checked.
          const std::string id = link->wallpaper.details.value_or(link->category);
          // Bytes are read as unsigned so that high bytes (0x80 and up) pass; only C0 controls and
          // DEL are refused.
          for (unsigned char c : id) EXPECT_TRUE(c >= 0x20 && c != 0x7f) << text;
          // The query parser gets the same mangled text, and its result is ignored: only a crash
          // would fail here.
          tesvane::parseQueryString(text);
        }
      }
    }
  }
}

TEST(QueryStringTest, SkipsMalformedPairs) {
  foundation::ConsoleCapture console;
  using Map = std::map<std::string, std::string>;
  // A duplicate key keeps its last value, so a=1 then a=2 gives "2", and %20 is decoded to a
  // space.
  EXPECT_EQ(tesvane::parseQueryString("a=1&b=x%20y&a=2"), (Map{{"a", "2"}, {"b", "x y"}}));
  // A pair with no '=', or with a bad escape in its key or value, is dropped; an empty value is
  // kept as "".
  EXPECT_EQ(tesvane::parseQueryString("novalue&k=%zz&%4=v&&ok=%E2%9C%93&e="),
            (Map{{"ok", "\xE2\x9C\x93"}, {"e", ""}}));
  // An empty query yields an empty map, not one entry with an empty key.
  EXPECT_EQ(tesvane::parseQueryString(""), Map{});
  EXPECT_TRUE(console.contains("Query pair skipped"));
}

class DeepLinkTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // Passing nullptr restores the navigator's own random choice after a test has fixed it.
    DeepLinkManager::shared()->resetForTesting();
    tesvane::DeeplinkNavigator::setRandomIndexForTesting(nullptr);
  }
  void TearDown() override {
    // Both resets run before ShellTest::TearDown, so no pending link survives into the next test's
    // launch.
    DeepLinkManager::shared()->resetForTesting();
    tesvane::DeeplinkNavigator::setRandomIndexForTesting(nullptr);
    ShellTest::TearDown();
  }

  std::shared_ptr<tesvane::BasicWallpapperViewController> home() { return app_->homeScreen(); }

  // A launched app whose catalogue holds `count` wallpapers and two categories; the deep-link check is live.
  void start(int count, bool ready) {
    launch();
    // Installing the check makes list notifications call checkIfAppOpenFromUrl, which is what
    // carries out a pending link.
    tesvane::installDeepLinkCheck();
    // The launch's own catalogue load (from the cache here) was the process's first list notification; the
    // screen's first list is the one posted below.
    tesvane::DispatchQueue::resetOnceTokensForTesting();
    // With count 50, w0 gets order 50 and w49 gets order 1, so row i holds "w" + i.
    auto all = std::make_shared<tesvane::WallpaperRecords>();
    for (int i = 0; i < count; ++i) {
      // Released a month ago; "order" descending keeps "w0" first.
      const foundation::Value::Dictionary data{
          {"order", foundation::Value(static_cast<std::int64_t>(count - i))},
          {"availableFrom",
           foundation::Value(foundation::Date::now().dateByAddingTimeInterval(-86400 * 30))}};
      all->push_back(std::make_shared<tesvane::WallpaperRecord>("Wallpaper", "w" + std::to_string(i),
                                                                foundation::Date::now(), data));
    }
    catalogue_->setAllWallpapers(all);
    // The same records are also saved under the versioned defaults key, so a load from the saved
    // catalogue sees this list.
    foundation::UserDefaults::standard().setObject(tesvane::DataParseSingleton::convertArray(*all),
                                                   tesvane::DataParseSingleton::versionedKey("kSaveAll_%@"));
    auto categories = std::make_shared<tesvane::WallpaperRecords>();
    for (const char* id : {"catA", "catB"}) {
      categories->push_back(std::make_shared<tesvane::WallpaperRecord>("Category", id));
    }
    catalogue_->setAllCategories(categories);
    catalogue_->setCurrentWallpappers(all);
    // Entry {0, 0} is the starting selection; the tests later overwrite it with a sentinel.
    catalogue_->setLastCategoryIndexPath({0, 0});
    // With ready false no list notification is posted, so the screen stays unready and any opened
    // link stays pending.
    if (ready) {
      postImagesLoaded(true);
      layOut();
    }
  }

  // Returns false when the text is no URL or when the manager rejects it; true means a link is now
  // pending.
  bool open(const std::string& text) {
    auto url = foundation::Url::parse(text);
    return url && DeepLinkManager::shared()->handleDeeplinkWithUrl(*url);
  }

  std::optional<foundation::IndexPath> firstVisible() {
    // Laying out first makes the visible items match the current content offset.
    layOut();
    auto items = home()->collectionView()->indexPathsForVisibleItems();
    if (items.empty()) return std::nullopt;
    return items.front();
  }
};

TEST_F(DeepLinkTest, EachKindOpensItsListWhenTheScreenIsReady) {
  struct Case {
    const char* url;
    foundation::IndexPath entry;
    bool scrolled;  // the list no longer starts at its first item
  };
  // Section 2 holds the categories, so catB, the second one, is {2, 1}; item and random links
  // select {0, 1}, "All".
  const Case cases[] = {
      {"tesvane://new", {0, 0}, false},           {"tesvane://popular", {0, 2}, false},
      {"tesvane://category/catB", {2, 1}, false}, {"tesvane://item/w40", {0, 1}, true},
      {"tesvane://item/missing", {0, 1}, false},  {"tesvane://random", {0, 1}, true},
      {"tesvane://item/", {0, 1}, false},         {"tesvane://item/a%20b", {0, 1}, false},
  };
  // Picking count - 1 sends random to the last wallpaper, so that case must scroll.
  tesvane::DeeplinkNavigator::setRandomIndexForTesting([](std::size_t count) { return count - 1; });
  for (const auto& c : cases) {
    // A fresh process per case resets the once tokens and the screen's first-fill state.
    newProcess();
    start(50, true);
    // {0, 3} is a sentinel that no case selects, so every case has to move it.
    catalogue_->setLastCategoryIndexPath({0, 3});
    ASSERT_TRUE(open(c.url)) << c.url;
    home()->checkIfAppOpenFromUrl();
    runUntilIdle();
    EXPECT_EQ(catalogue_->lastCategoryIndexPath(), c.entry) << c.url;
    EXPECT_FALSE(DeepLinkManager::shared()->deeplinkType()) << c.url;
    auto first = firstVisible();  // lists with no local data show nothing
    // scrolled means the first visible row is past 0; a list with no local data gives nullopt and
    // counts as unscrolled.
    EXPECT_EQ(first && first->row > 0, c.scrolled) << c.url;
  }
}

TEST_F(DeepLinkTest, AWallpaperLinkScrollsToThatWallpaper) {
  start(50, true);
  ASSERT_TRUE(open("tesvane://item/w30"));
  home()->checkIfAppOpenFromUrl();
  layOut();
  auto items = home()->collectionView()->indexPathsForVisibleItems();
  ASSERT_FALSE(items.empty());
  // Row 30 holds w30, so the visible range must straddle it.
  EXPECT_LE(items.front().row, 30);
  EXPECT_GE(items.back().row, 30);
}

TEST_F(DeepLinkTest, ALinkWaitsForTheFirstListAndRunsOnce) {
  // The screen is left unready, so both opens below only replace the pending link.
  start(50, false);
  ASSERT_TRUE(open("tesvane://item/w1"));
  ASSERT_TRUE(open("tesvane://popular"));  // only the later one counts
  // This first notification makes the screen ready, and it performs the pending popular link,
  // giving {0, 2}.
  postImagesLoaded(true);                  // the screen becomes ready and checks
  EXPECT_EQ(catalogue_->lastCategoryIndexPath(), (foundation::IndexPath{0, 2}));
  EXPECT_FALSE(DeepLinkManager::shared()->deeplinkType());
  // Later list notifications do not perform it again.
  catalogue_->setLastCategoryIndexPath({0, 3});
  // The once token is already spent, so this notification must leave the {0, 3} sentinel alone.
  postImagesLoaded(true);
  EXPECT_EQ(catalogue_->lastCategoryIndexPath(), (foundation::IndexPath{0, 3}));
}

TEST_F(DeepLinkTest, UnmatchedOrUnknownLinksChangeNothing) {
  start(10, true);
  foundation::ConsoleCapture console;
  catalogue_->setLastCategoryIndexPath({0, 3});
  ASSERT_TRUE(open("tesvane://new"));
  // An unknown host is rejected, open returns false, and the pending new link is cleared, so the
  // check below does nothing.
  EXPECT_FALSE(open("tesvane://nonsense/1"));  // replaces the pending link with none
  home()->checkIfAppOpenFromUrl();
  // Category links with an unknown or empty id are accepted, then match nothing: the entry keeps
  // {0, 3} and the pending link is still cleared.
  for (const char* link : {"tesvane://category/nope", "tesvane://category/"}) {
    ASSERT_TRUE(open(link)) << link;
    home()->checkIfAppOpenFromUrl();
    runUntilIdle();
  }
  EXPECT_EQ(catalogue_->lastCategoryIndexPath(), (foundation::IndexPath{0, 3}));
  EXPECT_FALSE(DeepLinkManager::shared()->deeplinkType());
  EXPECT_TRUE(console.contains("unknown host"));
  EXPECT_TRUE(console.contains("Deep link accepted: tesvane://category/nope"));
  EXPECT_TRUE(console.contains("Deep link names no known category: \"nope\""));
}

// A cold start on a fresh install: the link comes before the first sync and waits for records instead of
// pointing into an empty catalogue and being dropped.
TEST_F(DeepLinkTest, ALinkOnAnEmptyCatalogueWaitsForRecords) {
  // An empty catalogue whose screen is ready. The random hook fails the test if the navigator ever
  // draws from no records.
  start(0, true);
  tesvane::DeeplinkNavigator::setRandomIndexForTesting([](std::size_t) -> std::size_t {
    ADD_FAILURE() << "nothing to draw from";
    return 0;
  });
  const auto before = catalogue_->lastCategoryIndexPath();
  ASSERT_TRUE(open("tesvane://random"));
  home()->checkIfAppOpenFromUrl();
  EXPECT_EQ(catalogue_->lastCategoryIndexPath(), before);
  // The link must still be pending so that it can run once records arrive.
  EXPECT_TRUE(DeepLinkManager::shared()->deeplinkType());
}

TEST_F(DeepLinkTest, OpenedUrlsAnswerTheirHost) {
  start(5, true);
  // The host comes back as written ("Item"), and the link becomes pending.
  EXPECT_EQ(tesvane::openDeepLinkURL(*foundation::Url::parse("tesvane://Item/w1")), "Item");
  EXPECT_TRUE(DeepLinkManager::shared()->deeplinkType());
  // A file URL is no deep link: it returns an empty host and leaves nothing pending.
  EXPECT_EQ(tesvane::openDeepLinkURL(*foundation::Url::parse("file:///tmp/x")), "");
  EXPECT_FALSE(DeepLinkManager::shared()->deeplinkType());
}

TEST_F(DeepLinkTest, QuickActionsSelectTheirEntries) {
  start(10, true);
  struct Case {
    const char* type;
    std::optional<foundation::IndexPath> entry;
  };
  // Types match case-sensitively: "NEW" selects {0, 0}, but "new" is ignored like "Bogus".
  const Case cases[] = {{"All", foundation::IndexPath{0, 1}},
                        {"Popular", foundation::IndexPath{0, 2}},
                        {"NEW", foundation::IndexPath{0, 0}},
                        {"new", std::nullopt},
                        {"Bogus", std::nullopt}};
  foundation::ConsoleCapture console;
  for (const auto& c : cases) {
    catalogue_->setLastCategoryIndexPath({0, 3});
    // performQuickAction reports whether the type was known; an unknown type leaves the {0, 3}
    // sentinel.
    EXPECT_EQ(tesvane::performQuickAction(c.type, app_->viewDeckController()), c.entry.has_value()) << c.type;
    runUntilIdle();
    EXPECT_EQ(catalogue_->lastCategoryIndexPath(), c.entry.value_or(foundation::IndexPath{0, 3})) << c.type;
  }
  EXPECT_TRUE(console.contains("Quick action ignored"));
  // Favorites maps to {0, 4}, even though the next test shows that it may not be applied.
  EXPECT_EQ(tesvane::quickActionIndexPath("Favorites"), (foundation::IndexPath{0, 4}));
}

TEST_F(DeepLinkTest, FavouritesWithNoneKeepTheMarkedEntry) {
  start(10, true);
  // The catalogue holds no favourites, so the Favorites action must not move the entry off {0, 1}.
  catalogue_->setLastCategoryIndexPath({0, 1});
  tesvane::performQuickAction("Favorites", app_->viewDeckController());
  runUntilIdle();
  EXPECT_EQ(catalogue_->lastCategoryIndexPath(), (foundation::IndexPath{0, 1}));
}

TEST_F(DeepLinkTest, TheBackgroundCoversOnlyWallpaperScreens) {
  start(5, true);
  home()->backgroundImageView()->setAlpha(0);
  catalogue_->setDisableNextInterstitialClose(false);
  // Going to the background shows the start image again (alpha 1) and leaves the interstitial flag
  // false.
  tesvane::prepareForBackground(home());
  EXPECT_DOUBLE_EQ(home()->backgroundImageView()->alpha(), 1);
  EXPECT_FALSE(catalogue_->disableNextInterstitialClose());

  auto other = std::make_shared<uikit::ViewController>();
  // Any controller without a start image, and a null one, must pass without effect or crash.
  tesvane::prepareForBackground(other);  // no start image: nothing to cover, no crash
  tesvane::prepareForBackground(nullptr);
}

}  // namespace shell_test
