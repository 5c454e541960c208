/*
 * Tests how the catalogue filters wallpaper records by release time, early-access count and device
 * country, and which clock it judges by: network time, remembered in user defaults when no valid
 * measurement exists, or the device clock when there is no network time. It also checks how
 * imageUrlFromModel builds image links for the device measures, fetching a record whose link is
 * missing from the fake server. Records come from releasedBefore, and setRemote supplies the
 * early_access_items setting the filter reads.
 */
#include <gtest/gtest.h>

#include "CatalogueFixture.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/NetworkTime.h"
#include "platform/parse/ParseError.h"
#include "platform/uikit/Device.h"

namespace testing_support {
namespace {

using foundation::Value;
using tesvane::WallpaperRecord;
using tesvane::WallpaperRecordPtr;
using tesvane::WallpaperRecords;
using Ids = std::vector<std::string>;

class AvailabilityTest : public CatalogueTest {
 protected:
  // Released `secondsBefore` before now (negative: after now), in local wall-clock terms.
  static WallpaperRecordPtr releasedBefore(const std::string& id, double secondsBefore, bool secret = false) {
    // A negative wallClock offset puts availableFrom in the past for a positive secondsBefore.
    Value::Dictionary data{{"availableFrom", wallClock(-secondsBefore)}, {"order", 1}};
    if (secret) data["isSecretWallpaper"] = true;
    return std::make_shared<WallpaperRecord>("Wallpaper", id, std::nullopt, std::move(data));
  }
  Ids filtered(WallpaperRecords records) { return ids(catalogue_->removeUnAvailebleObjects(records)); }
};

// Only records released a whole second or more before pass: "now" and "half" are held back,
// "future" and "undated" are dropped, and input order is kept.
TEST_F(AvailabilityTest, ReleasedAtLeastOneWholeSecondBeforeIsShown) {
  createCatalogue();
  setRemote({{"early_access_items", 0}});
  EXPECT_EQ(filtered({releasedBefore("future", -5), releasedBefore("now", 0), releasedBefore("half", 0.5),
                      releasedBefore("one", 1), releasedBefore("old", 86400),
                      std::make_shared<WallpaperRecord>("Wallpaper", "undated")}),
            (Ids{"one", "old"}));
}

TEST_F(AvailabilityTest, ReleaseTimeIsLocalWallClockTime) {
  foundation::TimeZone::setDefault(foundation::TimeZone::forSecondsFromGMT(-5 * 3600));
  createCatalogue();
  setRemote({{"early_access_items", 0}});
  // 10:00 GMT of today is already past at 12:00 GMT, but not at 07:00 local time.
  EXPECT_EQ(filtered({releasedBefore("ten", 2 * 3600), releasedBefore("six", 6 * 3600)}), Ids{"six"});
}

// With no setting, the three soonest upcoming non-secret records (u1 at 100 s, u2 at 200 s, u3 at
// 300 s) pass in input order. Zero lets only released ones through, and a negative count lets
// every record through.
TEST_F(AvailabilityTest, EarlyAccessLetsTheSoonestUpcomingNonSecretWallpapersThrough) {
  struct Case {
    const char* name;
    std::optional<std::int64_t> early;
    Ids shown;
  };
  const Case cases[] = {
      {"default three", std::nullopt, {"released", "u1", "u3", "u2"}},
      {"none", 0, {"released"}},
      {"five", 5, {"released", "u4", "s1", "u1", "u3", "u2"}},
      {"negative", -1, {"released", "u4", "s1", "u1", "u3", "u2", "s2"}},
  };
  createCatalogue();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A case without a count sends an empty remote dictionary, so the catalogue's default applies.
    setRemote(c.early ? Value::Dictionary{{"early_access_items", *c.early}} : Value::Dictionary{});
    Ids shown =
        filtered({releasedBefore("released", 100), releasedBefore("u4", -400),
                  releasedBefore("s1", -50, true), releasedBefore("u1", -100), releasedBefore("u3", -300),
                  releasedBefore("u2", -200), releasedBefore("s2", -10, true)});
    EXPECT_EQ(shown, c.shown);
  }
}

// The country comes from the current locale. The starting locale matches "us", "de_DE" matches
// "de", and a bare "en" matches no list. An empty country list matches none of the three locales.
TEST_F(AvailabilityTest, CountryLimitedWallpapersNeedTheDeviceCountry) {
  createCatalogue();
  auto limited = [](const std::string& id, Value::Array countries) {
    return std::make_shared<WallpaperRecord>(
        "Wallpaper", id, std::nullopt,
        Value::Dictionary{{"availableFrom", wallClock(-100)}, {"selectedCountries", countries}});
  };
  const WallpaperRecords records{limited("us", {"us", "ca"}), limited("de", {"de"}), limited("none", {}),
                                 releasedBefore("all", 100)};
  EXPECT_EQ(filtered(records), (Ids{"us", "all"}));
  foundation::Locale::setCurrent(foundation::Locale("de_DE"));
  EXPECT_EQ(filtered(records), (Ids{"de", "all"}));
  foundation::Locale::setCurrent(foundation::Locale("en"));
  EXPECT_EQ(filtered(records), Ids{"all"});
}

TEST_F(AvailabilityTest, NetworkTimeDecidesAndIsRememberedWhenNoMeasurementIsValid) {
  foundation::Bundle::main().setInfoValue("NetworkTimeHost", Value("127.0.0.1"));
  createCatalogue();
  ASSERT_TRUE(catalogue_->networkTime());
  setRemote({{"early_access_items", 0}});
  auto& defaults = foundation::UserDefaults::standard();
  const WallpaperRecords records{releasedBefore("hour", 3600)};

  // The device clock runs two hours ahead of network time.
  catalogue_->networkTime()->setMeasurementForTesting(7200, true);
  EXPECT_TRUE(filtered(records).empty());
  EXPECT_EQ(defaults.dateForKey("kTimeNetwork"), wallClock(-7200));

  // No valid measurement any more: the clock stays at the last network time, even when the device clock
  // moves on.
  catalogue_->networkTime()->setMeasurementForTesting(0, false);
  foundation::RunLoop::moveWallClock(86400);
  EXPECT_TRUE(filtered(records).empty());
  EXPECT_EQ(defaults.dateForKey("kTimeNetwork"), wallClock(-7200));

  // With a valid zero offset the device and network clocks agree, so the hour-old record passes.
  catalogue_->networkTime()->setMeasurementForTesting(0, true);
  EXPECT_EQ(filtered(records), Ids{"hour"});
}

// Without a NetworkTimeHost in the bundle there is no network time, so the device clock alone
// decides and nothing is stored.
TEST_F(AvailabilityTest, WithoutAnyNetworkTimeTheDeviceClockDecides) {
  createCatalogue();
  EXPECT_FALSE(catalogue_->networkTime());
  setRemote({{"early_access_items", 0}});
  EXPECT_EQ(filtered({releasedBefore("hour", 3600)}), Ids{"hour"});
  EXPECT_FALSE(foundation::UserDefaults::standard().objectForKey("kTimeNetwork"));
}

TEST_F(AvailabilityTest, NetworkTimeReportIsLogged) {
  foundation::Bundle::main().setInfoValue("NetworkTimeHost", Value("127.0.0.1"));
  createCatalogue();
  // An offset of 0.25 s is logged in milliseconds with three decimals.
  catalogue_->networkTime()->setMeasurementForTesting(0.25, true);
  foundation::ConsoleCapture console;
  catalogue_->reportFromDelegate();
  EXPECT_TRUE(console.contains("time offset: 250.000 mSec"));
}

TEST_F(AvailabilityTest, ImageLinksForStillLiveAndIncompleteRecords) {
  createCatalogue();
  // The measures are idiom, longer side and scale, matching the fields checked at the end of this
  // file.
  catalogue_->device = {0, 812, 3};
  auto make = [](Value::Dictionary data) {
    return std::make_shared<WallpaperRecord>("Wallpaper", "w1", std::nullopt, data);
  };
  // With these measures, order 3 gives the "-x" suffix and order 0 gives "-6p". A www host with a
  // Video key gives the link back unchanged, and a Video key without any link gives no value.
  EXPECT_EQ(catalogue_->imageUrlFromModel(make({{"ipadRetina_RU", "http://h.tld/w/a.jpg"}, {"order", 3}})),
            "http://h.tld/w/a-x.jpg");
  EXPECT_EQ(catalogue_->imageUrlFromModel(make({{"ipadRetina_RU", "http://h.tld/w/a.jpg"}, {"order", 0}})),
            "http://h.tld/w/a-6p.jpg");
  EXPECT_EQ(catalogue_->imageUrlFromModel(
                make({{"ipadRetina_RU", "http://www.h.tld/w/a.jpg"}, {"Video", "http://h.tld/v.mp4"}})),
            "http://www.h.tld/w/a.jpg");
  EXPECT_EQ(catalogue_->imageUrlFromModel(make({{"Video", "http://h.tld/v.mp4"}})), std::nullopt);

  // A record without its link is read whole from the server first.
  server_->script("GET", "classes/Wallpaper/w1",
                  {parse::FakeServer::Answer{
                      Value(Value::Dictionary{
                          {"objectId", "w1"}, {"ipadRetina_RU", "http://h.tld/w/b.jpg"}, {"order", -1}}),
                      std::nullopt, 0}});
  // The fetched order of -1 leads to "-6p", and the fetched link is written into the record
  // itself.
  auto incomplete = make({{"order", 5}});
  EXPECT_EQ(catalogue_->imageUrlFromModel(incomplete), "http://h.tld/w/b-6p.jpg");
  EXPECT_TRUE(incomplete->containsKey("ipadRetina_RU"));

  server_->script("GET", "classes/Wallpaper/w1",
                  {parse::FakeServer::Answer{Value(), parse::parseError(101, "not found"), 0}});
  foundation::ConsoleCapture console;
  // A failed fetch yields an empty string rather than no value, and logs "not fetched".
  EXPECT_EQ(catalogue_->imageUrlFromModel(make({{"order", 5}})), "");
  EXPECT_TRUE(console.contains("not fetched"));
}

}  // namespace
}  // namespace testing_support

namespace testing_support {
namespace {

TEST_F(AvailabilityTest, LinksAreMadeForTheDeviceProfile) {
  createCatalogue();
  uikit::DeviceProfile pad;
  pad.idiom = uikit::UserInterfaceIdiom::pad;
  pad.screenSize = {1024, 1366};
  pad.scale = 2;
  // The pad profile is undone right after measuring, so the second measure sees the default phone
  // profile.
  uikit::Device::currentDevice().applyProfile(pad);
  const tesvane::DeviceMeasures measured = catalogue_->DataParseSingleton::deviceMeasures();
  uikit::Device::currentDevice().applyProfile(uikit::DeviceProfile());
  EXPECT_EQ(measured.idiom, 1);
  EXPECT_EQ(measured.longerSide, 1366);
  EXPECT_EQ(measured.scale, 2);
  const tesvane::DeviceMeasures phone = catalogue_->DataParseSingleton::deviceMeasures();
  EXPECT_EQ(phone.idiom, 0);
  EXPECT_EQ(phone.longerSide, 812);
}

}  // namespace
}  // namespace testing_support
