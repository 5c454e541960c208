/*
 * Exercises the today widget's controller end to end against a fake Parse server, a virtual clock
 * and reset user defaults. Each test builds the widget through load(), which puts it in a
 * widget-sized window and optionally advances the clock so the wallpaper query is answered. The
 * tests then inspect the three image slots, the snapshot stored under kLastWigetData, the query
 * sent, and the links that touches open. The static helpers for country filtering, links,
 * thumbnails and scaling are checked directly.
 */
#include "extensions/widget/TodayViewController.h"

#include <gtest/gtest.h>

#include <memory>

#include "catalogue/DataParseSingleton.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/imagecache/ImageCache.h"
#include "platform/parse/FakeServer.h"
#include "platform/parse/Parse.h"
#include "platform/uikit/Window.h"
#include "support/TempHome.h"
#include "support/VirtualClockTest.h"

namespace {

using foundation::Value;
using tesvane::TodayViewController;

constexpr double kWidth = 359;  // a 375-point screen less the system's margins

// SetUp resets every shared singleton before Parse is reinitialised and the fake server installed.
// TearDown undoes the same steps in reverse, releasing the window first so the widget goes before
// the server and Parse state it used.
class TodayWidgetTest : public testing_support::VirtualClockTest {
 protected:
  void SetUp() override {
    VirtualClockTest::SetUp();
    foundation::UserDefaults::resetForTesting();
    foundation::Locale::setCurrent(foundation::Locale("en_US"));
    imagecache::ImageCache::sharedImageCache().resetForTesting();
    parse::Parse::resetForTesting();
    parse::Parse::initializeWithConfiguration("app-id", "client-key", "http://parse.test/parse/tesvane-new");
    server_ = parse::FakeServer::install();
  }
  void TearDown() override {
    window_.reset();
    server_->uninstall();
    parse::Parse::resetForTesting();
    imagecache::ImageCache::sharedImageCache().resetForTesting();
    foundation::Locale::setCurrent(std::nullopt);
    foundation::UserDefaults::resetForTesting();
    VirtualClockTest::TearDown();
  }

  static std::string imageLink(const std::string& id) { return "http://media.localhost:1/w/" + id + ".jpg"; }
  // Builds a server-side Wallpaper row whose image key points at imageLink(id). Entries in extra
  // are assigned last, so they can override the defaults as well as add keys such as
  // selectedCountries or isSecretWallpaper.
  static Value::Dictionary record(const std::string& id, Value::Dictionary extra = {}) {
    Value::Dictionary r{
        {"objectId", id},
        {"order", 1},
        {"ipadRetina_RU", imageLink(id)},
        {"availableFrom", Value::Dictionary{{"__type", "Date"}, {"iso", "2020-01-01T00:00:00.000Z"}}}};
    for (auto& [k, v] : extra) r[k] = v;
    return r;
  }
  // Writes records through DataParseSingleton::convertArray under kLastWigetData, the same form
  // snapshotIds() reads back. The widget can then find a previous run's snapshot at launch.
  void storeSnapshot(const std::vector<std::string>& ids) {
    tesvane::WallpaperRecords records;
    for (const auto& id : ids) {
      records.push_back(std::make_shared<tesvane::WallpaperRecord>(
          "Wallpaper", id, std::nullopt, Value::Dictionary{{"ipadRetina_RU", imageLink(id)}}));
    }
    foundation::UserDefaults::standard().setObject(tesvane::DataParseSingleton::convertArray(records),
                                                   TodayViewController::kLastWigetData);
  }
  // The widget's view loads in a widget-sized window, as the widget host shows it.
  std::shared_ptr<TodayViewController> load(bool answerWait = true) {
    auto widget = std::make_shared<TodayViewController>();
    window_ = std::make_shared<uikit::Window>(uikit::Rect(0, 0, kWidth, 110));
    window_->setRootViewController(widget);
    window_->makeKeyAndVisible();
    // One second of virtual time lets a default fake answer arrive; passing false lets a test look
    // at the widget before its fetch completes.
    if (answerWait) runFor(1);
    return widget;
  }
  std::vector<std::string> shownIds(const std::shared_ptr<TodayViewController>& w) {
    return {TodayViewController::slotObjectId(w->img1()), TodayViewController::slotObjectId(w->img2()),
            TodayViewController::slotObjectId(w->img3())};
  }
  std::vector<std::string> snapshotIds() {
    std::vector<std::string> ids;
    for (const auto& r : tesvane::DataParseSingleton::convertArrayBack(
             foundation::UserDefaults::standard().objectForKey(TodayViewController::kLastWigetData))) {
      ids.push_back(r->objectId());
    }
    return ids;
  }
  // The link a touch at a point of the widget opens.
  std::string touch(const std::shared_ptr<TodayViewController>& w, double x, double y) {
    // A single touch at a point in the widget's own view, delivered straight to touchesBegan. The
    // result is the most recently opened URL, or "(none)" when nothing was ever opened.
    auto finger = std::make_shared<uikit::Touch>(w->view(), uikit::Point{x, y}, 0);
    w->touchesBegan({finger}, uikit::Event{{finger}, 0});
    return w->extensionContext().openedURLs().empty() ? "(none)" : w->extensionContext().openedURLs().back();
  }

  // Declared first so it is built before SetUp runs and destroyed after every other member.
  testing_support::TempHome home_{"com.tesvane.app.widget"};
  std::shared_ptr<parse::FakeServer> server_;
  std::shared_ptr<uikit::Window> window_;
};

TEST_F(TodayWidgetTest, LoadMarksTheAppGroupAndLaysTheSlotsOutHiddenUntilADisplayMode) {
  auto widget = load();
  auto group = foundation::UserDefaults::suite(TodayViewController::kAppGroup);
  ASSERT_TRUE(group);
  EXPECT_TRUE(group->boolForKey(TodayViewController::kWidgetKey));
  EXPECT_EQ(widget->extensionContext().widgetLargestAvailableDisplayMode(),
            uikit::WidgetDisplayMode::expanded);
  // In the expanded layout 10-pt side margins and two 15-pt gaps leave (359 - 20 - 30) / 3 = 103
  // points per slot. That gives x positions 10, 128 and 246, and a 3:4 height of 103 * 4 / 3 ≈
  // 137.333.
  const double xs[] = {10, 128, 246};
  int i = 0;
  for (const auto& slot : {widget->img1(), widget->img2(), widget->img3()}) {
    EXPECT_DOUBLE_EQ(slot->frame().minX(), xs[i++]);
    EXPECT_DOUBLE_EQ(slot->frame().minY(), 8);
    EXPECT_DOUBLE_EQ(slot->frame().size.width, 103);
    EXPECT_NEAR(slot->frame().size.height, 137.333, 0.001);
    // Slots start transparent; a display-mode change is what reveals them.
    EXPECT_EQ(slot->alpha(), 0);
  }

  // Compact takes the system's size as it is; the slots shrink to its height, still 3:4, inside it.
  widget->widgetActiveDisplayModeDidChange(uikit::WidgetDisplayMode::compact, {kWidth, 110});
  EXPECT_EQ(widget->preferredContentSize().width, kWidth);
  EXPECT_EQ(widget->preferredContentSize().height, 110);
  for (const auto& slot : {widget->img1(), widget->img2(), widget->img3()}) {
    EXPECT_DOUBLE_EQ(slot->frame().minY(), 8);
    EXPECT_DOUBLE_EQ(slot->frame().size.height, 110 - 16);
    // A 110-pt compact height less 8 points above and below gives 94-pt slots that are 94 / 4 * 3
    // = 70.5 points wide. The outer slots still sit 10 points from each edge.
    EXPECT_DOUBLE_EQ(slot->frame().size.width, (110 - 16) / 4.0 * 3);
    EXPECT_LE(slot->frame().maxY(), 110);
  }
  EXPECT_DOUBLE_EQ(widget->img1()->frame().minX(), 10);
  EXPECT_DOUBLE_EQ(widget->img3()->frame().maxX(), kWidth - 10);
  EXPECT_EQ(widget->img2()->alpha(), 1);

  widget->widgetActiveDisplayModeDidChange(uikit::WidgetDisplayMode::expanded, {300, 616});
  // The expanded preferred height is the slot height plus 16 points of vertical padding. With 300
  // points of width the same 50 points of margins and gaps apply: (300 - 50) / 3 ≈ 83.3.
  EXPECT_NEAR(widget->preferredContentSize().height, 137.333 + 16, 0.001);
  EXPECT_DOUBLE_EQ(widget->img1()->frame().size.width, (300.0 - 50) / 3);
  EXPECT_DOUBLE_EQ(widget->img3()->frame().maxX(), 290);

  auto result = std::make_shared<std::optional<uikit::WidgetUpdateResult>>();
  // The completion handler runs synchronously here, since the result is read on the next line.
  widget->widgetPerformUpdateWithCompletionHandler([result](uikit::WidgetUpdateResult r) { *result = r; });
  EXPECT_EQ(*result, uikit::WidgetUpdateResult::newData);
}

TEST_F(TodayWidgetTest, AsksForTheTenNewestReleasedWallpapersWithFiveKeys) {
  load();
  auto log = server_->log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].path, "classes/Wallpaper");
  const Value& p = log[0].parameters;
  // The query asks for ten rows sorted by descending order. It fetches only the five listed keys,
  // and its where clause requires availableFrom to exist and to be at or before a bound.
  EXPECT_EQ(p.get("limit").integerValue(), 10);
  EXPECT_EQ(p.get("order").string(), "-order");
  for (const char* key :
       {"order", "availableFrom", "ipadRetina_RU", "selectedCountries", "isSecretWallpaper"}) {
    EXPECT_NE(p.get("keys").string().find(key), std::string::npos) << key;
  }
  const Value available = p.get("where").get("availableFrom");
  EXPECT_TRUE(available.get("$exists").boolValue());
  EXPECT_FALSE(available.get("$lte").isNull());
}

TEST_F(TodayWidgetTest, CountryFilterKeepsServerOrderAndStopsAtThree) {
  auto rec = [](const std::string& id, std::optional<Value> countries) {
    auto r = std::make_shared<tesvane::WallpaperRecord>("Wallpaper", id);
    if (countries) r->setObject(*countries, "selectedCountries");
    return r;
  };
  // "broken" stores selectedCountries as a plain string, not an array, so it never matches a
  // country, even "us".
  const tesvane::WallpaperRecords answer = {
      rec("everywhere1", std::nullopt),      rec("ru", Value::Array{"ru"}),
      rec("usca", Value::Array{"us", "ca"}), rec("broken", Value("us")),
      rec("everywhere2", std::nullopt),      rec("everywhere3", std::nullopt)};
  struct Case {
    std::optional<std::string> country;
    std::vector<std::string> expected;
  };
  // The country comparison ignores case ("US" matches "us"). A missing or empty country keeps only
  // records with no selectedCountries. The filter keeps server order and stops at three, which is
  // why everywhere3 is dropped for "US" and "ru".
  for (const Case& c : std::vector<Case>{{"US", {"everywhere1", "usca", "everywhere2"}},
                                         {"ru", {"everywhere1", "ru", "everywhere2"}},
                                         {std::nullopt, {"everywhere1", "everywhere2", "everywhere3"}},
                                         {"", {"everywhere1", "everywhere2", "everywhere3"}}}) {
    std::vector<std::string> ids;
    for (const auto& r : TodayViewController::recordsForCountry(answer, c.country))
      ids.push_back(r->objectId());
    EXPECT_EQ(ids, c.expected) << c.country.value_or("(no country)");
  }
}

TEST_F(TodayWidgetTest, ShowsTheFirstThreeAllowedHereAndOpensTheTouchedOne) {
  server_->answerFind("Wallpaper",
                      {record("A"), record("B", {{"selectedCountries", Value::Array{"ru"}}}),
                       record("C", {{"selectedCountries", Value::Array{"us"}}}), record("D"), record("E")});
  auto widget = load();
  widget->widgetActiveDisplayModeDidChange(uikit::WidgetDisplayMode::compact, {kWidth, 110});
  // B is limited to "ru" and the locale is en_US, so it is skipped and the next allowed record
  // fills the second slot.
  EXPECT_EQ(shownIds(widget), (std::vector<std::string>{"A", "C", "D"}));
  EXPECT_EQ(snapshotIds(), (std::vector<std::string>{"A", "C", "D"}));
  const Value stored =
      *foundation::UserDefaults::standard().objectForKey(TodayViewController::kLastWigetData);
  // Element 1 of the stored array is C; the snapshot keeps its selectedCountries value as well as
  // its image link.
  EXPECT_EQ(stored.array()[1].get("values").get("selectedCountries"), Value(Value::Array{"us"}));

  EXPECT_EQ(touch(widget, 60, 50), "tesvane://item/A");
  EXPECT_EQ(touch(widget, 180, 50), "tesvane://item/C");
  EXPECT_EQ(touch(widget, 300, 50), "tesvane://item/D");
  // Taps outside every slot still open the item scheme, but with an empty id.
  EXPECT_EQ(touch(widget, 120, 50), "tesvane://item/");  // the gap between two slots
  EXPECT_EQ(touch(widget, 60, 200), "tesvane://item/");  // below them
}

TEST_F(TodayWidgetTest, TheStoredRecordsShowAtOnceAndFewerFreshOnesClearTheOtherSlots) {
  storeSnapshot({"S1", "S2", "S3"});
  // The fresh answer is delayed by half a second so the stored snapshot can be seen first.
  server_->answerFind("Wallpaper", {record("N1")}, 0.5);
  auto widget = load(false);
  runUntilIdle();
  EXPECT_EQ(shownIds(widget), (std::vector<std::string>{"S1", "S2", "S3"}));
  runFor(1);
  // One fresh record replaces the whole display: the other two slots get no id and no image. The
  // snapshot is overwritten with just that record.
  EXPECT_EQ(shownIds(widget), (std::vector<std::string>{"N1", "", ""}));
  EXPECT_FALSE(widget->img2()->image());
  EXPECT_EQ(snapshotIds(), std::vector<std::string>{"N1"});
  widget->widgetActiveDisplayModeDidChange(uikit::WidgetDisplayMode::compact, {kWidth, 110});
  // In the compact layout x = 300 falls inside the third slot, which is now empty, so the link
  // carries no id.
  EXPECT_EQ(touch(widget, 300, 50), "tesvane://item/");
}

TEST_F(TodayWidgetTest, NoUsableAnswerKeepsWhatWasShown) {
  struct Case {
    const char* name;
    std::function<void(parse::FakeServer&)> answer;
  };
  const std::vector<Case> cases = {
      {"error",
       [](parse::FakeServer& s) {
         s.failFind("Wallpaper", foundation::Error{"Parse", 100, "down"});
       }},
      {"empty", [](parse::FakeServer& s) { s.answerFind("Wallpaper", {}); }},
      {"none allowed here",
       [](parse::FakeServer& s) {
         s.answerFind("Wallpaper", {record("X", {{"selectedCountries", Value::Array{"jp"}}})});
       }},
  };
  // A failed query, an empty answer, and an answer with nothing allowed for this locale all leave
  // the stored two-record snapshot both shown and unchanged.
  for (const auto& c : cases) {
    storeSnapshot({"S1", "S2"});
    c.answer(*server_);
    auto widget = load();
    EXPECT_EQ(shownIds(widget), (std::vector<std::string>{"S1", "S2", ""})) << c.name;
    EXPECT_EQ(snapshotIds(), (std::vector<std::string>{"S1", "S2"})) << c.name;
  }
}

TEST_F(TodayWidgetTest, AMalformedSnapshotIsIgnored) {
  server_->failFind("Wallpaper", foundation::Error{"Parse", 100, "down"});
  const std::vector<Value> stored = {
      Value("text"), Value(Value::Dictionary{{"id", "A"}}), Value(Value::Array{1, 2}),
      Value(Value::Array{
          Value::Dictionary{{"id", 5}, {"className", "Wallpaper"}, {"values", Value::Dictionary{}}}}),
      Value(Value::Array{
          Value::Dictionary{{"id", "ok"}, {"className", "Wallpaper"}, {"values", Value::Dictionary{}}},
          Value("junk")})};
  for (const auto& value : stored) {
    foundation::UserDefaults::standard().setObject(value, TodayViewController::kLastWigetData);
    auto widget = load();
    // Only the last stored value holds a well-formed record ("ok") followed by junk. The good
    // entry is kept and the junk dropped. Every other shape, including an id that is a number,
    // shows nothing.
    const bool oneGood = value.isArray() && value.array().size() == 2 && value.array()[1].isString();
    EXPECT_EQ(TodayViewController::slotObjectId(widget->img1()), oneGood ? "ok" : "") << value.toJson();
    EXPECT_EQ(TodayViewController::slotObjectId(widget->img2()), "") << value.toJson();
  }
}

TEST_F(TodayWidgetTest, LinksNeverCarryARawOrMissingId) {
  EXPECT_EQ(TodayViewController::itemLink("Wp00000001"), "tesvane://item/Wp00000001");
  // The id is percent-encoded, so "/", " " and "?" cannot break the link's path.
  EXPECT_EQ(TodayViewController::itemLink("a/b c?d"), "tesvane://item/a%2Fb%20c%3Fd");
  EXPECT_EQ(TodayViewController::itemLink(""), "tesvane://item/");
  // Before any record: no "(null)" id.
  server_->failFind("Wallpaper", foundation::Error{"Parse", 100, "down"});
  auto widget = load();
  widget->widgetActiveDisplayModeDidChange(uikit::WidgetDisplayMode::compact, {kWidth, 110});
  EXPECT_EQ(touch(widget, 60, 50), "tesvane://item/");
}

TEST_F(TodayWidgetTest, ASecretWallpaperIsLockedUntilTheAppUnlocksIt) {
  auto& cache = imagecache::ImageCache::sharedImageCache();
  auto own = uikit::Image::solid({10, 10}, 1, 1, 0, 0);
  // The cache is primed under the thumbnail link of record S (imageLink("S") in its watchImageLink
  // form). After the unlock, the widget shows exactly this image object without fetching.
  cache.storeImageInMemory(own, "http://media.localhost:1/w/S-42.jpg");
  server_->answerFind("Wallpaper", {record("S", {{"isSecretWallpaper", true}})});
  auto widget = load();
  ASSERT_TRUE(widget->img1()->image());
  EXPECT_EQ(widget->img1()->image()->name(), TodayViewController::kSecretImageName);
  EXPECT_EQ(widget->img1()->contentMode(), uikit::ContentMode::scaleAspectFill);

  // The app, in its own process, appends the unlock.
  auto group = foundation::UserDefaults::suite(TodayViewController::kAppGroup);
  // A second handle on the app group's database file stands for the app's process. Its
  // synchronize() is what makes the appended unlock visible to the next load().
  auto app = foundation::UserDefaults::openFileForTesting(group->databasePath());
  app->setObject(Value(Value::Array{"other", "S"}), TodayViewController::kShowedRewardArray);
  app->synchronize();
  widget = load();
  EXPECT_EQ(widget->img1()->image(), own);
}

TEST_F(TodayWidgetTest, ThumbnailsAreTheWatchSizeAndAMemoryWarningOnlyLogs) {
  tesvane::WallpaperRecord r("Wallpaper", "a", std::nullopt,
                             Value::Dictionary{{"ipadRetina_RU", "http://m.localhost/a.jpg.jpg"}});
  // Per this expectation watchImageLink inserts "-42" before every ".jpg", not only the last, and
  // yields "" when the record has no image key.
  EXPECT_EQ(TodayViewController::watchImageLink(r), "http://m.localhost/a-42.jpg-42.jpg");
  EXPECT_EQ(TodayViewController::watchImageLink(tesvane::WallpaperRecord("Wallpaper", "b")), "");
  EXPECT_TRUE(TodayViewController::containsKey("ipadRetina_RU", r));
  EXPECT_FALSE(TodayViewController::containsKey("Video", r));
  auto scaled = TodayViewController::imageWithImage(uikit::Image::solid({200, 100}, 2, 0, 0, 1), 50);
  EXPECT_EQ(scaled->size().width, 50);
  // Scaling to a width of 50 keeps the aspect ratio (200x100 becomes 50x25) and produces a scale-1
  // image from a scale-2 source.
  EXPECT_EQ(scaled->size().height, 25);
  EXPECT_EQ(scaled->scale(), 1);

  auto widget = load();
  foundation::ConsoleCapture console;
  widget->memoryWarning();
  EXPECT_TRUE(console.contains("memory warning"));
  EXPECT_FALSE(widget->img1()->backgroundColor());
}

}  // namespace
