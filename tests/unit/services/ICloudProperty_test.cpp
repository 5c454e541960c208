/*
 * Checks how ICloudProperty<std::string> settles its value. A locally stored value is taken at
 * once. Otherwise the property waits up to 15 s for iCloud and takes a usable string that arrives,
 * or keeps the empty default when none does. Each settlement runs the onLoad handler, and with
 * kSaveToICloud on, a well-formed "favorite" list in iCloud replaces the local
 * kFavoriteWallpappers list. Time is driven by runFor and runUntilIdle, and cloud() schedules
 * initial syncs or external changes that the property observes until it is destroyed.
 */
#include "catalogue/ICloudProperty.h"

#include "ServicesTest.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/Timer.h"

namespace {

using foundation::Value;
using tesvane::ICloudProperty;

constexpr const char* kKey = "LoggerOldKey2";

// Builds the only list shape the favourites restore accepts: one dictionary per id with className,
// id and an empty values dictionary. favouritesSnapshot({}) gives an empty list, which still
// counts as a replacement.
Value favouritesSnapshot(std::initializer_list<const char*> ids) {
  Value::Array list;
  for (const char* id : ids) {
    list.push_back(
        Value::Dictionary{{"className", "Wallpaper"}, {"id", id}, {"values", Value::Dictionary{}}});
  }
  return list;
}

class ICloudPropertyTest : public services_test::ServicesTest {
 protected:
  // Every property uses the empty string as default and counts each onLoad call in loads_, so a
  // test can tell the first settlement from a later arrival.
  std::shared_ptr<ICloudProperty<std::string>> make() {
    auto property = ICloudProperty<std::string>::make(kKey, "");
    property->setOnLoad([this] { ++loads_; });
    return property;
  }
  int loads_ = 0;
};

// A stored local id means no wait and no timer at all, and the iCloud change 20 s later neither
// replaces the value nor runs onLoad.
TEST_F(ICloudPropertyTest, LocalValueSettlesAtOnceAndIgnoresICloud) {
  defaults().setString("local-id", kKey);
  auto property = make();
  EXPECT_FALSE(property->isWaiting());
  EXPECT_FALSE(property->timer());
  cloud().simulateExternalChange(icloud::ServerChange, {{kKey, Value("other-id")}});
  runFor(20);
  EXPECT_EQ(property->value(), "local-id");
  EXPECT_EQ(loads_, 0);
}

TEST_F(ICloudPropertyTest, ICloudArrivesBeforeTheWaitEnds) {
  defaults().setBool(true, "kSaveToICloud");
  defaults().setObject(favouritesSnapshot({"old"}), "kFavoriteWallpappers");
  cloud().scheduleInitialSync(5, {{kKey, "account-id"}, {"favorite", favouritesSnapshot({"a", "b"})}});
  auto property = make();
  EXPECT_TRUE(property->isWaiting());
  // While waiting, the value is an empty optional rather than the empty-string default.
  EXPECT_FALSE(property->value());

  // The sync scheduled for 5 s lands inside the 15 s window, so it settles the property before the
  // timer fires.
  runFor(5);
  EXPECT_FALSE(property->isWaiting());
  EXPECT_FALSE(property->timer()->isValid()) << "the arrival stops the 15 s wait";
  EXPECT_EQ(property->value(), "account-id");
  EXPECT_EQ(cloud().stringForKey(kKey), "account-id");
  EXPECT_EQ(defaults().objectForKey("kFavoriteWallpappers"), favouritesSnapshot({"a", "b"}));
  runFor(20);
  EXPECT_EQ(loads_, 1) << "the spent timer does not run the handler again";
}

TEST_F(ICloudPropertyTest, WaitEndsBeforeICloudArrives) {
  defaults().setBool(true, "kSaveToICloud");
  defaults().setObject(favouritesSnapshot({"mine"}), "kFavoriteWallpappers");
  cloud().scheduleInitialSync(40, {{kKey, "account-id"}, {"favorite", favouritesSnapshot({"a"})}});
  auto property = make();

  // At 14.9 s the wait is still open. The further 0.1 s reaches the 15 s limit, which settles on
  // the default and runs onLoad once.
  runFor(14.9);
  EXPECT_TRUE(property->isWaiting());
  runFor(0.1);
  EXPECT_EQ(loads_, 1);
  EXPECT_EQ(property->value(), "") << "the default is kept locally";
  EXPECT_FALSE(cloud().objectForKey(kKey)) << "a default never reaches iCloud";
  EXPECT_EQ(defaults().objectForKey("kFavoriteWallpappers"), favouritesSnapshot({"mine"}));

  // The observer stays: the late arrival is still taken.
  runFor(25);
  // 15 + 25 = 40 s, when the scheduled sync lands. onLoad runs a second time, the iCloud id
  // replaces the default, and the iCloud favourites replace the local ones.
  EXPECT_EQ(loads_, 2);
  EXPECT_EQ(property->value(), "account-id");
  EXPECT_EQ(defaults().objectForKey("kFavoriteWallpappers"), favouritesSnapshot({"a"}));
}

TEST_F(ICloudPropertyTest, ICloudValuesThatAreNotUsableLeaveICloudAlone) {
  struct Case {
    const char* what;
    std::optional<Value> inCloud;
  };
  // Absent, empty text and a non-string value are all unusable. The property times out to its
  // default and leaves whatever iCloud holds untouched.
  const Case cases[] = {{"absent", std::nullopt}, {"empty text", Value("")}, {"a number", Value(42)}};
  for (const auto& c : cases) {
    freshInstall();
    if (c.inCloud) cloud().setObject(*c.inCloud, kKey);
    auto property = make();
    runFor(15);
    EXPECT_EQ(property->value(), "") << c.what;
    EXPECT_EQ(cloud().objectForKey(kKey), c.inCloud) << c.what;
  }
}

// The default settles at 15 s and then a local id is set. A later change carrying only favourites
// runs onLoad again (loads_ becomes 2) yet keeps the local id, although iCloud no longer holds
// one.
TEST_F(ICloudPropertyTest, ALaterArrivalNeverClearsALocalId) {
  auto property = make();
  runFor(15);
  property->setValue("adopted-id");
  cloud().removeObjectForKey(kKey);
  cloud().simulateExternalChange(icloud::ServerChange, {{"favorite", favouritesSnapshot({})}});
  runUntilIdle();
  EXPECT_EQ(loads_, 2);
  EXPECT_EQ(property->value(), "adopted-id");
}

TEST_F(ICloudPropertyTest, ICloudFavouritesReplaceLocalOnesOnlyWhenSyncIsOnAndWellFormed) {
  struct Case {
    const char* what;
    bool syncOn;
    Value inCloud;
    bool replaced;
  };
  // The console note is expected only when sync is on and the iCloud value is rejected. With sync
  // off nothing is replaced and nothing is logged. A list of non-dictionaries, a plain string and
  // an element lacking values are all rejected.
  const Case cases[] = {
      {"sync on", true, favouritesSnapshot({"c1", "c2"}), true},
      {"sync off", false, favouritesSnapshot({"c1"}), false},
      {"not snapshots", true, Value(Value::Array{Value("c1"), Value(3)}), false},
      {"not a list", true, Value("c1"), false},
      {"an element without values", true,
       Value(Value::Array{Value::Dictionary{{"className", "Wallpaper"}, {"id", "x"}}}), false},
      {"emptied on another device", true, favouritesSnapshot({}), true},
  };
  for (const auto& c : cases) {
    freshInstall();
    defaults().setBool(c.syncOn, "kSaveToICloud");
    defaults().setObject(favouritesSnapshot({"local"}), "kFavoriteWallpappers");
    cloud().setObject(c.inCloud, "favorite");
    foundation::ConsoleCapture console;
    auto property = make();
    runFor(15);
    EXPECT_EQ(console.contains("local favourites kept"), !c.replaced && c.syncOn) << c.what;
    EXPECT_EQ(defaults().objectForKey("kFavoriteWallpappers"),
              c.replaced ? c.inCloud : favouritesSnapshot({"local"}))
        << c.what;
  }
}

// Restoring is not one-shot: each external change after the first settlement copies the new
// favourites list to defaults again.
TEST_F(ICloudPropertyTest, AfterLoadingEveryExternalChangeRestoresFavouritesAgain) {
  defaults().setBool(true, "kSaveToICloud");
  auto property = make();
  runFor(15);
  cloud().simulateExternalChange(icloud::ServerChange, {{"favorite", favouritesSnapshot({"x"})}});
  runUntilIdle();
  EXPECT_EQ(defaults().objectForKey("kFavoriteWallpappers"), favouritesSnapshot({"x"}));
  cloud().simulateExternalChange(icloud::ServerChange, {{"favorite", favouritesSnapshot({"x", "y"})}});
  runUntilIdle();
  EXPECT_EQ(defaults().objectForKey("kFavoriteWallpappers"), favouritesSnapshot({"x", "y"}));
}

// setValue writes both stores, and setValue(std::nullopt) removes the key from both.
TEST_F(ICloudPropertyTest, WritesGoToBothStores) {
  defaults().setString("id", kKey);
  auto property = make();
  property->setValue("new-id");
  EXPECT_EQ(defaults().stringForKey(kKey), "new-id");
  EXPECT_EQ(cloud().stringForKey(kKey), "new-id");
  property->setValue(std::nullopt);
  EXPECT_FALSE(defaults().objectForKey(kKey));
  EXPECT_FALSE(cloud().objectForKey(kKey));
}

// The property goes out of scope before any change arrives. The change then runs no handler and
// writes nothing locally.
TEST_F(ICloudPropertyTest, ADestroyedPropertyStopsListening) {
  { auto property = make(); }
  cloud().simulateExternalChange(icloud::ServerChange, {{kKey, Value("late")}});
  runFor(20);
  EXPECT_EQ(loads_, 0);
  EXPECT_FALSE(defaults().objectForKey(kKey));
}

}  // namespace
