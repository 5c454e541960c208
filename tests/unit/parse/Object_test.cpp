/*
 * Exercises parse::Object: decoding REST records, which keys count as data, local edits, and
 * saving and fetching through the FakeServer. fromRest keeps server fields such as objectId and
 * the timestamps apart from data keys, and it rejects records without a usable string id. A save
 * POSTs a new object, then PUTs only the keys changed since, with removals sent as Delete
 * operations. Changes are kept after a failed save so the next try resends them. fetch blocks for
 * at most the given number of seconds and replaces the data only when it succeeds. ObjectSaveTest
 * installs a FakeServer per test and removes it on teardown.
 */
#include "platform/parse/Object.h"

#include <gtest/gtest.h>

#include "ParseTestFixture.h"
#include "platform/foundation/Console.h"
#include "platform/parse/FakeServer.h"
#include "platform/parse/ParseError.h"

namespace {

using foundation::Date;
using foundation::Value;
using parse::Object;

TEST(ObjectTest, DataKeysExcludeTheServerFields) {
  auto o = Object::fromRest("Category", Value::Dictionary{{"objectId", "c1"},
                                                          {"createdAt", "2026-01-01T00:00:00.000Z"},
                                                          {"updatedAt", "2026-01-02T00:00:00.000Z"},
                                                          {"ACL", Value::Dictionary{}},
                                                          {"className", "Category"},
                                                          {"name", "Cats"},
                                                          {"order", 3},
                                                          {"isNew", Value()}});
  ASSERT_TRUE(o);
  // allKeys lists only data keys, in sorted order here. A key holding null still counts, while
  // `ACL`, `className` and the server fields do not.
  EXPECT_EQ(o->allKeys(), (std::vector<std::string>{"isNew", "name", "order"}));
  EXPECT_TRUE(o->containsKey("isNew"));
  EXPECT_FALSE(o->containsKey("objectId"));
  // Server fields are not readable as data, only through their own accessors.
  EXPECT_FALSE(o->objectForKey("updatedAt"));
  EXPECT_EQ(o->updatedAt(), Date::fromIso8601("2026-01-02T00:00:00.000Z"));
}

TEST(ObjectTest, RecordsWithoutAnIdAreRejected) {
  for (const Value::Dictionary& json :
       std::vector<Value::Dictionary>{{}, {{"objectId", 5}}, {{"objectId", ""}}, {{"name", "x"}}}) {
    EXPECT_FALSE(Object::fromRest("X", json)) << Value(json).toJson();
  }
}

TEST(ObjectTest, LocalChangesAndObjectsKnownByIdOnly) {
  // An object known by id only has no data and no timestamps until it is fetched.
  auto o = Object::objectWithoutDataWithClassName("Wallpaper", "w1");
  EXPECT_EQ(o->objectId(), "w1");
  EXPECT_TRUE(o->allKeys().empty());
  EXPECT_FALSE(o->updatedAt());
  o->setObject("http://media.localhost/a.jpg", "ipadRetina_RU");
  // Storing a null Value keeps the key with a present null, unlike removeObjectForKey, which drops
  // it.
  o->setObject(Value(), "titles");
  EXPECT_EQ(o->objectForKey("ipadRetina_RU"), Value("http://media.localhost/a.jpg"));
  EXPECT_TRUE(o->objectForKey("titles")->isNull());
  o->removeObjectForKey("titles");
  EXPECT_FALSE(o->containsKey("titles"));

  foundation::ConsoleCapture console;
  // Writing a server field is refused with a console message; the id and data keys stay as they
  // were.
  o->setObject("x", "objectId");
  EXPECT_EQ(o->objectId(), "w1");
  EXPECT_FALSE(o->containsKey("objectId"));
  EXPECT_TRUE(console.contains("cannot be set"));
}

class ObjectSaveTest : public testing_support::ParseTest {
 protected:
  // The FakeServer is installed after the base SetUp has initialised Parse and its transport. It
  // is removed before the base TearDown resets them.
  void SetUp() override {
    ParseTest::SetUp();
    server_ = parse::FakeServer::install();
  }
  void TearDown() override {
    server_->uninstall();
    ParseTest::TearDown();
  }
  std::shared_ptr<parse::FakeServer> server_;
};

TEST_F(ObjectSaveTest, ANewObjectIsCreatedThenOnlyChangesAreSent) {
  // Each scripted entry is an answer value, an error, and a delay in seconds. Successive calls to
  // the same method and path take the entries in order.
  server_->script(
      "POST", "classes/TestUsersForOmbrel",
      {{Value::Dictionary{{"objectId", "n1"}, {"createdAt", "2026-01-15T12:00:00.000Z"}}, {}, 0}});
  server_->script("PUT", "classes/TestUsersForOmbrel/n1",
                  {{Value::Dictionary{{"updatedAt", "2026-01-15T12:05:00.000Z"}}, {}, 0}});
  auto o = Object::objectWithClassName("TestUsersForOmbrel");
  o->setObject("Ann", "name");
  o->setObject("a@b.c", "email");
  int calls = 0;
  bool ok = false;
  o->saveInBackgroundWithBlock([&](bool succeeded, std::optional<foundation::Error> e) {
    ++calls;
    ok = succeeded && !e;
  });
  EXPECT_EQ(calls, 0);
  runUntilIdle();
  ASSERT_EQ(calls, 1);
  ASSERT_TRUE(ok);
  EXPECT_EQ(o->objectId(), "n1");
  EXPECT_EQ(o->createdAt(), Date::fromIso8601("2026-01-15T12:00:00.000Z"));
  // The first save is a POST carrying every key set so far.
  EXPECT_EQ(server_->log().back().parameters, Value(Value::Dictionary{{"name", "Ann"}, {"email", "a@b.c"}}));

  o->setObject("Lee", "surname");
  // Removing a saved key becomes a `{"__op": "Delete"}` entry in the next PUT.
  o->removeObjectForKey("email");
  o->saveInBackgroundWithBlock([&](bool succeeded, auto) { ok = succeeded; });
  runUntilIdle();
  EXPECT_TRUE(ok);
  EXPECT_EQ(server_->log().back().method, "PUT");
  // Only the changes since the last save are sent; `name`, already saved, is not repeated.
  EXPECT_EQ(server_->log().back().parameters,
            Value(Value::Dictionary{{"surname", "Lee"}, {"email", Value::Dictionary{{"__op", "Delete"}}}}));
  EXPECT_EQ(o->updatedAt(), Date::fromIso8601("2026-01-15T12:05:00.000Z"));
}

TEST_F(ObjectSaveTest, AFailedSaveKeepsTheChangesForTheNextTry) {
  // The first POST fails with 119 and the second succeeds, so the retry is what gets the id.
  server_->script(
      "POST", "classes/X",
      {{Value(), parse::parseError(119, "forbidden"), 0}, {Value::Dictionary{{"objectId", "x1"}}, {}, 0}});
  auto o = Object::objectWithClassName("X");
  o->setObject(1, "a");
  std::optional<foundation::Error> error;
  o->saveInBackgroundWithBlock([&](bool, std::optional<foundation::Error> e) { error = e; });
  runUntilIdle();
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, 119);
  // The id stays empty after the failure, so the retry is again a POST to the class path.
  EXPECT_TRUE(o->objectId().empty());
  o->saveInBackgroundWithBlock([&](bool, std::optional<foundation::Error> e) { error = e; });
  runUntilIdle();
  EXPECT_FALSE(error);
  // The retry resends the key set before the failure, which shows the unsaved change was kept.
  EXPECT_EQ(server_->log().back().parameters, Value(Value::Dictionary{{"a", 1}}));
}

TEST_F(ObjectSaveTest, SaveAllCallsBackOnceWithTheFirstError) {
  // The PUT for b fails after 0.1 s, while a's POST answers after 0.2 s. After one second the
  // block has run once with b's error, yet a has still taken its new id.
  server_->script("POST", "classes/X", {{Value::Dictionary{{"objectId", "x1"}}, {}, 0.2}});
  server_->script("PUT", "classes/X/bad", {{Value(), parse::parseError(101, "Object not found."), 0.1}});
  auto a = Object::objectWithClassName("X");
  auto b = Object::objectWithoutDataWithClassName("X", "bad");
  b->setObject(2, "n");
  int calls = 0;
  std::optional<foundation::Error> error;
  Object::saveAllInBackground({a, b}, [&](bool ok, std::optional<foundation::Error> e) {
    ++calls;
    EXPECT_FALSE(ok);
    error = e;
  });
  runFor(1);
  ASSERT_EQ(calls, 1);
  EXPECT_EQ(error->code, 101);
  EXPECT_EQ(a->objectId(), "x1");

  calls = 0;
  // An empty list succeeds, but the block is still deferred to the run loop.
  Object::saveAllInBackground({}, [&](bool ok, auto) { calls += ok; });
  EXPECT_EQ(calls, 0);
  runUntilIdle();
  EXPECT_EQ(calls, 1);
}

TEST_F(ObjectSaveTest, FetchReplacesTheDataSynchronously) {
  server_->script("GET", "classes/Wallpaper/w1",
                  {{Value::Dictionary{{"objectId", "w1"},
                                      {"updatedAt", "2026-01-03T00:00:00.000Z"},
                                      {"ipadRetina_RU", "http://media.localhost/full.jpg"},
                                      {"Video", "http://media.localhost/v.mov"}},
                    {},
                    0}});
  auto o = Object::objectWithoutDataWithClassName("Wallpaper", "w1");
  o->setObject(1, "order");
  // A fetch returns no error on success. The local `order` change is gone and only the server's
  // data keys remain.
  EXPECT_FALSE(o->fetch(5));
  EXPECT_EQ(o->allKeys(), (std::vector<std::string>{"Video", "ipadRetina_RU"}));
  EXPECT_EQ(o->updatedAt(), Date::fromIso8601("2026-01-03T00:00:00.000Z"));
}

TEST_F(ObjectSaveTest, FetchFailuresLeaveTheObjectAsItWas) {
  server_->script("GET", "classes/Wallpaper/gone",
                  {{Value(), parse::parseError(101, "Object not found."), 0}});
  // This answer takes 60 s, so fetch(2) gives up first.
  server_->script("GET", "classes/Wallpaper/slow", {{Value::Dictionary{{"objectId", "slow"}}, {}, 60}});
  server_->script("GET", "classes/Wallpaper/odd", {{Value::Array{1, 2}, {}, 0}});
  struct Case {
    std::string id;
    long code;
  };
  // The codes by case: the server's own 101 error, the 2 s limit cutting off the slow answer, an
  // array body, and an object with no id.
  for (const auto& c : std::vector<Case>{{"gone", 101}, {"slow", 100}, {"odd", 107}, {"", 104}}) {
    auto o = c.id.empty() ? Object::objectWithClassName("Wallpaper")
                          : Object::objectWithoutDataWithClassName("Wallpaper", c.id);
    o->setObject("kept", "ipadRetina_RU");
    auto error = o->fetch(2);
    ASSERT_TRUE(error) << c.id;
    EXPECT_EQ(error->code, c.code) << c.id;
    // Whatever the failure, the local change made before the fetch is still there.
    EXPECT_EQ(o->objectForKey("ipadRetina_RU"), Value("kept")) << c.id;
  }
}

}  // namespace
