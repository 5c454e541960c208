/*
 * Runs Parse queries against the seeded local server and checks the answers against the demo
 * catalogue's known ids: the catalogue query, paging, fetching only what changed, comparison
 * operators, include versus selected keys, the period top lists, first-object lookups, fetches and
 * a refused query. Every find goes through the fixture's find, which waits on the virtual clock
 * for the single callback. findOk turns an error into a test failure and returns an empty list in
 * its place. catalogueQuery builds the one query that several tests start from and then narrow.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include "ParseServer.h"
#include "platform/parse/Object.h"
#include "platform/parse/ParseError.h"
#include "platform/parse/Query.h"

namespace {

using foundation::Value;
using parse::Objects;
using parse::Query;

// The only columns the catalogue query asks for; the first test fails on any key an object returns
// outside this list.
const std::vector<std::string> kCatalogueKeys = {"savesCount",    "categories",       "order",
                                                 "availableFrom", "ipadRetina_RU",    "selectedCountries",
                                                 "titles",        "isSecretWallpaper"};

class ParseQueryTest : public testing_support::ParseServerTest {
 protected:
  // The streamed message is built only when the expectation fails, so f.error is set whenever it
  // is dereferenced here.
  Objects findOk(const Query& q) {
    Found f = find(q);
    EXPECT_FALSE(f.error) << f.error->code << " " << f.error->localizedDescription;
    return f.objects.value_or(Objects{});
  }
  static std::set<std::string> ids(const Objects& objects) {
    std::set<std::string> out;
    for (const auto& o : objects) out.insert(o->objectId());
    return out;
  }
  // Reads seed.json again on every call; a missing period name gives whatever string an empty
  // Value yields.
  std::string period(const std::string& name) const {
    return server_.seed().get("periods").get(name).string();
  }

  Query catalogueQuery() const {
    Query q("Wallpaper");
    // Large enough for the whole demo catalogue to come back in one page.
    q.setLimit(10000);
    q.setSkip(0);
    q.selectKeys(kCatalogueKeys);
    // Both existence checks drop records lacking either column, so the loop in the first test can
    // read both without null checks.
    q.whereKeyExists("availableFrom").whereKeyExists("order").orderByDescending("order");
    return q;
  }
};

TEST_F(ParseQueryTest, TheCatalogueQueryGivesSelectedKeysInDescendingOrder) {
  Objects all = findOk(catalogueQuery());
  // The seed has at least 60 released records, and Wp00000001 carries the highest order.
  ASSERT_GE(all.size(), 60u);
  EXPECT_EQ(all.front()->objectId(), "Wp00000001");
  std::set<std::string> allowed(kCatalogueKeys.begin(), kCatalogueKeys.end());
  // Starts above any order, so the first record always passes the descending check; equal
  // neighbours also pass because the check is less-or-equal.
  double previous = 1e300;
  for (const auto& o : all) {
    EXPECT_EQ(o->className(), "Wallpaper");
    EXPECT_TRUE(o->updatedAt()) << o->objectId();
    for (const auto& key : o->allKeys()) EXPECT_TRUE(allowed.count(key)) << o->objectId() << " has " << key;
    ASSERT_TRUE(o->objectForKey("order")) << o->objectId();
    double order = o->objectForKey("order")->doubleValue();
    EXPECT_LE(order, previous) << o->objectId();
    previous = order;
    EXPECT_TRUE(o->objectForKey("availableFrom")->isDate()) << o->objectId();
  }
  // Live wallpapers keep their video link out of the catalogue answer: it is not a selected key.
  auto live =
      std::find_if(all.begin(), all.end(), [](const auto& o) { return o->objectId() == "Wp00000006"; });
  ASSERT_NE(live, all.end());
  EXPECT_FALSE((*live)->containsKey("Video"));
  EXPECT_TRUE((*live)->containsKey("ipadRetina_RU"));
}

// Both pages keep the descending order, so they differ only in skip.
TEST_F(ParseQueryTest, SkipAndLimitPageThroughTheCatalogue) {
  Query first = catalogueQuery();
  first.setLimit(5);
  // The copy keeps the limit of 5, so only the skip differs between the two queries.
  Query second = first;
  second.setSkip(5);
  Objects a = findOk(first), b = findOk(second);
  ASSERT_EQ(a.size(), 5u);
  ASSERT_EQ(b.size(), 5u);
  EXPECT_EQ(a[0]->objectId(), "Wp00000001");
  // Skipping five lands on the sixth record, which shows the seed's first ten ids run in
  // descending order.
  EXPECT_EQ(b[0]->objectId(), "Wp00000006");
}

TEST_F(ParseQueryTest, OnlyRecordsUpdatedSinceTheNewestSeenComeBackAfterAChange) {
  Objects all = findOk(catalogueQuery());
  ASSERT_FALSE(all.empty());
  // Starts at a default Date and rises to the latest updatedAt in the catalogue.
  foundation::Date newest;
  for (const auto& o : all) newest = std::max(newest, *o->updatedAt());

  Query since = catalogueQuery();
  // A strict comparison, so nothing comes back until some record is written after the newest one
  // seen.
  since.whereKeyGreaterThan("updatedAt", newest);
  EXPECT_TRUE(findOk(since).empty());

  // An administrator touches one wallpaper (same value: only its update time moves).
  auto row = server_.admin("GET", "classes/Wallpaper/Wp00000030");
  ASSERT_TRUE(row);
  // Writing back the same order value leaves the data as it was but moves updatedAt past the
  // cutoff.
  ASSERT_TRUE(server_.admin("PUT", "classes/Wallpaper/Wp00000030",
                            Value(Value::Dictionary{{"order", row->get("order")}})));
  Objects changed = findOk(since);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0]->objectId(), "Wp00000030");
  EXPECT_GT(*changed[0]->updatedAt(), newest);
  // Only the update time changed; the order value is the one read before.
  EXPECT_EQ(changed[0]->objectForKey("order"), row->get("order"));
}

TEST_F(ParseQueryTest, ComparisonsAndMembershipConstrainTheAnswer) {
  Value::Array firstTen;
  // Builds Wp00000001 to Wp00000010: %08d pads i=1 to 00000001.
  for (int i = 1; i <= 10; ++i) {
    char id[16];
    std::snprintf(id, sizeof id, "Wp%08d", i);
    firstTen.push_back(id);
  }
  Objects ten = findOk(Query("Wallpaper").whereKeyContainedIn("objectId", firstTen));
  ASSERT_EQ(ten.size(), 10u);
  std::vector<double> orders;
  for (const auto& o : ten) orders.push_back(o->objectForKey("order")->doubleValue());
  std::sort(orders.begin(), orders.end());
  // With the ten orders sorted and distinct, low is the third smallest and high the seventh.
  // Greater than low keeps indices 3 to 9 (7), at least low 2 to 9 (8), less than high 0 to 5 (6),
  // at most high 0 to 6 (7), and the range (low, high] keeps 3 to 6 (4).
  Value low = orders[2], high = orders[6];

  struct Case {
    const char* name;
    std::function<void(Query&)> constrain;
    std::size_t expected;
  };
  // Each expected count is out of the same ten records, so the seed has exactly one secret, one
  // live and one doubly titled wallpaper among them.
  std::vector<Case> cases = {
      {"greater than", [&](Query& q) { q.whereKeyGreaterThan("order", low); }, 7},
      {"at least", [&](Query& q) { q.whereKeyGreaterThanOrEqualTo("order", low); }, 8},
      {"less than", [&](Query& q) { q.whereKeyLessThan("order", high); }, 6},
      {"at most", [&](Query& q) { q.whereKeyLessThanOrEqualTo("order", high); }, 7},
      {"between",
       [&](Query& q) { q.whereKeyGreaterThan("order", low).whereKeyLessThanOrEqualTo("order", high); }, 4},
      {"equal", [&](Query& q) { q.whereKeyEqualTo("order", high); }, 1},
      {"not equal", [&](Query& q) { q.whereKeyNotEqualTo("order", high); }, 9},
      {"secret", [&](Query& q) { q.whereKeyEqualTo("isSecretWallpaper", true); }, 1},
      {"live", [&](Query& q) { q.whereKeyExists("Video"); }, 1},
      {"titled twice",
       [&](Query& q) {
         // Matches only records whose titles array holds both entries, not either one.
         q.whereKeyContainsAllObjectsInArray("titles", {"TitleTop01", "TitleHot01"});
       },
       1},
  };
  for (const auto& c : cases) {
    Query q("Wallpaper");
    // Every case narrows the same ten records, so the counts do not depend on the rest of the
    // catalogue.
    q.whereKeyContainedIn("objectId", firstTen);
    c.constrain(q);
    EXPECT_EQ(findOk(q).size(), c.expected) << c.name;
  }
}

TEST_F(ParseQueryTest, CategoriesInMenuOrderWithIncludeLeavingPlainColumnsAlone) {
  Query q("Category");
  q.setLimit(1000);
  // The existence filter leaves eight categories, and CatHidden1 is not among them.
  q.whereKeyExists("name").orderByAscending("order").includeKey("ruName").includeKey("name");
  Objects categories = findOk(q);
  ASSERT_EQ(categories.size(), 8u);
  EXPECT_FALSE(ids(categories).count("CatHidden1"));
  // Ascending menu order; equal orders pass.
  for (std::size_t i = 1; i < categories.size(); ++i) {
    EXPECT_LE(categories[i - 1]->objectForKey("order")->doubleValue(),
              categories[i]->objectForKey("order")->doubleValue());
  }
  // "include" expands pointers only: every column still comes back.
  EXPECT_TRUE(categories[0]->containsKey("iconNew"));
  EXPECT_TRUE(categories[0]->containsKey("deName"));
}

TEST_F(ParseQueryTest, SelectedKeysLimitTheColumnsUnlikeInclude) {
  Query included("PromoWallpapers");
  included.includeKey("appName").includeKey("wallpaperId").orderByAscending("position");
  Objects promos = findOk(included);
  ASSERT_EQ(promos.size(), 2u);
  EXPECT_EQ(promos[0]->objectId(), "Promo00001");
  // The expected list is alphabetical, so this comparison also depends on the order that allKeys
  // gives.
  EXPECT_EQ(promos[0]->allKeys(),
            (std::vector<std::string>{"appName", "ipadRetina_RU", "position", "text", "wallpaperId"}));

  Query selected("PromoWallpapers");
  // Unlike includeKey, selectKeys drops every column not named.
  selected.selectKeys({"appName", "position"}).orderByAscending("position");
  Objects few = findOk(selected);
  ASSERT_EQ(few.size(), 2u);
  EXPECT_EQ(few[1]->allKeys(), (std::vector<std::string>{"appName", "position"}));
  EXPECT_EQ(few[1]->objectForKey("appName"), Value("kalto://"));
}

TEST_F(ParseQueryTest, ActiveTitleBadgesOnly) {
  Query q("WallpaperTitles");
  q.whereKeyExists("url").whereKeyExists("isActive");
  // Compared as sets, so the server's order does not matter.
  EXPECT_EQ(ids(findOk(q)), (std::set<std::string>{"TitleHot01", "TitleNew01", "TitleTop01"}));
}

TEST_F(ParseQueryTest, TopListsByPeriodColumn) {
  // Three tables by three periods, nine queries in all.
  for (const char* table : {"Saves3", "TopEurope", "TopAnother"}) {
    for (const char* periodName : {"week", "month", "lastYear"}) {
      std::string key = period(periodName);
      Query q(table);
      q.setLimit(100);
      // The period key is computed from the seed, so each table is sorted by that period's count
      // column.
      q.selectKeys({key, "wallpaperIDString"}).orderByDescending(key);
      Objects rows = findOk(q);
      ASSERT_FALSE(rows.empty()) << table << " " << key;
      EXPECT_LE(rows.size(), 100u);
      double previous = 1e300;
      for (const auto& row : rows) {
        for (const auto& k : row->allKeys())
          EXPECT_TRUE(k == key || k == "wallpaperIDString") << table << " " << k;
        EXPECT_TRUE(row->objectForKey("wallpaperIDString")->isString());
        // PostgreSQL puts rows without a count for this period first in a descending order; the counted
        // rows follow in order.
        if (!row->containsKey(key)) continue;
        double count = row->objectForKey(key)->doubleValue();
        EXPECT_LE(count, previous) << table << " " << key;
        previous = count;
      }
    }
  }
}

// One callback serves both lookups, and the call count tells the first answer from the second.
TEST_F(ParseQueryTest, GetFirstObjectAndNoMatch) {
  std::optional<foundation::Error> error;
  parse::ObjectPtr object;
  int calls = 0;
  auto record = [&](parse::ObjectPtr o, std::optional<foundation::Error> e) {
    ++calls;
    object = o;
    error = e;
  };
  Query none("Wallpaper");
  none.whereKeyEqualTo("objectId", "NoSuchWp00");
  // No match is reported as an object-not-found error with no object, not as an empty success.
  none.getFirstObjectInBackgroundWithBlock(record);
  ASSERT_TRUE(waitUntil([&] { return calls == 1; }));
  EXPECT_FALSE(object);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, parse::kPFErrorObjectNotFound);

  Query top("Wallpaper");
  top.orderByDescending("order");
  // With no filter, the first object under a descending order is the record with the highest
  // order.
  top.getFirstObjectInBackgroundWithBlock(record);
  ASSERT_TRUE(waitUntil([&] { return calls == 2; }));
  ASSERT_TRUE(object);
  EXPECT_EQ(object->objectId(), "Wp00000001");
}

TEST_F(ParseQueryTest, FetchFillsARecordKnownByIdOnly) {
  auto live = parse::Object::objectWithoutDataWithClassName("Wallpaper", "Wp00000006");
  // An empty optional from fetch means success, and afterwards the object holds columns it was not
  // created with, including the Video column that the catalogue query leaves out.
  EXPECT_FALSE(live->fetch(5));
  EXPECT_TRUE(live->objectForKey("Video")->isString());
  EXPECT_TRUE(live->objectForKey("ipadRetina_RU")->isString());
  EXPECT_TRUE(live->updatedAt());

  auto gone = parse::Object::objectWithoutDataWithClassName("Wallpaper", "NoSuchWp00");
  // A fetch of an unknown id returns the same not-found code as getFirstObject.
  auto error = gone->fetch(5);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, parse::kPFErrorObjectNotFound);
}

TEST_F(ParseQueryTest, AnInvalidQueryIsAServerError) {
  // A key beginning with $ is refused by the server; the answer carries an error with a
  // description and no objects, and its code is not the connection-failure code, so the server did
  // answer.
  Found f = find(Query("Wallpaper").whereKeyEqualTo("$bad key", 1));
  ASSERT_TRUE(f.error);
  EXPECT_FALSE(f.objects);
  EXPECT_NE(f.error->code, parse::kPFErrorConnectionFailed);
  EXPECT_FALSE(f.error->localizedDescription.empty());
}

}  // namespace
