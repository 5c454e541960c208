/*
 * Exercises parse::Query: how constraint and option builders become REST parameters and an encoded
 * URL query, and how find turns server answers into objects. Every broken answer, network failure
 * or call before initialisation must give exactly one error, with no objects. Found and into
 * record each callback with its call count and the label of the dispatch queue it ran on, so tests
 * can check that answers arrive once and on main. QueryTest serves raw HTTP through ParseTest's
 * fake transport. A few tests install a FakeServer instead to inspect the decoded request.
 */
#include "platform/parse/Query.h"

#include <gtest/gtest.h>

#include "ParseTestFixture.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/net/NetError.h"
#include "platform/net/UrlEncoding.h"
#include "platform/parse/FakeServer.h"
#include "platform/parse/ParseError.h"

namespace {

using foundation::Date;
using foundation::Value;
using parse::Query;

// Captured by shared_ptr in the callback, so the record stays valid however long the callback is
// kept.
struct Found {
  int calls = 0;
  std::optional<parse::Objects> objects;
  std::optional<foundation::Error> error;
  std::string queue;
};

Query::FindCallback into(std::shared_ptr<Found> f) {
  return [f](std::optional<parse::Objects> objects, std::optional<foundation::Error> error) {
    ++f->calls;
    f->objects = std::move(objects);
    f->error = std::move(error);
    // The queue the callback ran on; the find tests expect `main`.
    f->queue = foundation::DispatchQueue::currentLabel();
  };
}

// Constraints on one key merge into one operator dictionary: `order` collects `$exists`, `$lte`
// and `$gte`. A later operator replaces an earlier plain equality, as `name` ends as `$exists`
// only. A later equality replaces all operators, as `url` ends as the plain value `u`.
TEST(QueryParametersTest, ConstraintsOnOneKeyCombineAndEqualityReplacesThem) {
  Date since = Date::fromIso8601("2026-01-10T08:00:00.000Z").value();
  Query q("Wallpaper");
  q.whereKeyExists("availableFrom").whereKeyGreaterThan("updatedAt", since).whereKeyExists("order");
  q.whereKeyLessThanOrEqualTo("order", 50).whereKeyGreaterThanOrEqualTo("order", 10);
  q.whereKeyContainedIn("wallpaperIDString", {"a", "b"}).whereKeyNotEqualTo("isSecretWallpaper", true);
  q.whereKeyContainsAllObjectsInArray("titles", {"t1"}).whereKeyLessThan("savesCount", 3);
  q.whereKeyEqualTo("name", "x").whereKeyExists("name");
  q.whereKeyDoesNotExist("Video");
  q.whereKeyExists("url").whereKeyEqualTo("url", "u");

  Value::Dictionary where = q.restParameters().at("where").dictionary();
  Value::Dictionary expected{
      {"availableFrom", Value::Dictionary{{"$exists", true}}},
      {"updatedAt", Value::Dictionary{{"$gt", since}}},
      {"order", Value::Dictionary{{"$exists", true}, {"$lte", 50}, {"$gte", 10}}},
      {"wallpaperIDString", Value::Dictionary{{"$in", Value::Array{"a", "b"}}}},
      {"isSecretWallpaper", Value::Dictionary{{"$ne", true}}},
      {"titles", Value::Dictionary{{"$all", Value::Array{"t1"}}}},
      {"savesCount", Value::Dictionary{{"$lt", 3}}},
      {"name", Value::Dictionary{{"$exists", true}}},
      {"Video", Value::Dictionary{{"$exists", false}}},
      {"url", "u"},
  };
  EXPECT_EQ(Value(where), Value(expected)) << Value(where).toJson(true);
}

TEST(QueryParametersTest, OrderLimitSkipKeysAndIncludeAreSeparateParameters) {
  struct Case {
    const char* name;
    std::function<void(Query&)> build;
    Value::Dictionary expected;
  };
  // Without changes only `limit` 100 is sent. orderBy* replaces the order and add*Order appends to
  // it, with a `-` prefix for descending, hence `position,-b,c`. setLimit(-1) drops `limit`
  // entirely, leaving no parameters.
  std::vector<Case> cases = {
      {"defaults", [](Query&) {}, {{"limit", 100}}},
      {"descending", [](Query& q) { q.orderByDescending("order"); }, {{"limit", 100}, {"order", "-order"}}},
      {"replace then add",
       [](Query& q) {
         q.orderByDescending("a").orderByAscending("position").addDescendingOrder("b").addAscendingOrder("c");
       },
       {{"limit", 100}, {"order", "position,-b,c"}}},
      {"limit and skip",
       [](Query& q) {
         q.setLimit(10000);
         q.setSkip(200);
       },
       {{"limit", 10000}, {"skip", 200}}},
      {"keys",
       [](Query& q) {
         q.selectKeys({"w12_2026", "wallpaperIDString"});
       },
       {{"limit", 100}, {"keys", "w12_2026,wallpaperIDString"}}},
      {"include",
       [](Query& q) { q.includeKey("appName").includeKey("position"); },
       {{"limit", 100}, {"include", "appName,position"}}},
      {"no limit", [](Query& q) { q.setLimit(-1); }, {}},
  };
  for (const auto& c : cases) {
    Query q("Any");
    c.build(q);
    EXPECT_EQ(Value(q.restParameters()), Value(c.expected)) << c.name;
  }
}

TEST(QueryParametersTest, TheUrlQueryEncodesEveryParameter) {
  Query q("Wallpaper");
  // The `&` and `=` in the value must be percent-encoded. Parsing the query back gives the JSON
  // `where` intact rather than split into extra parameters.
  q.whereKeyEqualTo("name", "a&b=c").selectKeys({"x", "y"});
  auto params = net::parseQueryString(q.urlQuery());
  std::map<std::string, std::string> byName(params.begin(), params.end());
  EXPECT_EQ(byName["where"], R"({"name":"a&b=c"})");
  EXPECT_EQ(byName["keys"], "x,y");
  EXPECT_EQ(byName["limit"], "100");
}

class QueryTest : public testing_support::ParseTest {};

TEST_F(QueryTest, FindDecodesRecordsAndAnswersOnceOnMain) {
  // One record mixes a Parse Date, a null, a File and an ACL; the second has only an id and
  // `order`.
  answerRaw("classes/Wallpaper", R"({"results":[
    {"objectId":"w1","createdAt":"2026-01-01T10:00:00.000Z","updatedAt":"2026-01-02T10:00:00.500Z",
     "order":7,"availableFrom":{"__type":"Date","iso":"2026-01-05T00:00:00.000Z"},"titles":null,
     "icon":{"__type":"File","name":"a.png","url":"http://media.localhost/a.png"},"ACL":{"*":{"read":true}}},
    {"objectId":"w2","order":6}]})");
  auto f = std::make_shared<Found>();
  Query q("Wallpaper");
  q.findObjectsInBackgroundWithBlock(into(f));
  EXPECT_EQ(f->calls, 0) << "never inline";
  runUntilIdle();
  ASSERT_EQ(f->calls, 1);
  EXPECT_EQ(f->queue, "main");
  ASSERT_FALSE(f->error);
  ASSERT_EQ(f->objects->size(), 2u);
  const parse::Object& w1 = *f->objects->at(0);
  EXPECT_EQ(w1.className(), "Wallpaper");
  EXPECT_EQ(w1.objectId(), "w1");
  EXPECT_EQ(w1.createdAt(), Date::fromIso8601("2026-01-01T10:00:00.000Z"));
  EXPECT_EQ(w1.updatedAt(), Date::fromIso8601("2026-01-02T10:00:00.500Z"));
  // Sorted data keys. `ACL`, `objectId` and the timestamps are not among them, but the null
  // `titles` is.
  EXPECT_EQ(w1.allKeys(), (std::vector<std::string>{"availableFrom", "icon", "order", "titles"}));
  EXPECT_EQ(w1.objectForKey("order"), Value(7));
  EXPECT_EQ(w1.objectForKey("availableFrom"), Value(*Date::fromIso8601("2026-01-05T00:00:00.000Z")));
  ASSERT_TRUE(w1.objectForKey("titles"));
  EXPECT_TRUE(w1.objectForKey("titles")->isNull()) << "null is kept, unlike an absent key";
  EXPECT_FALSE(w1.objectForKey("Video"));
  EXPECT_EQ(w1.objectForKey("icon")->kind(), Value::Kind::File);
  // A record without `createdAt` gives an object with no creation date.
  EXPECT_FALSE(f->objects->at(1)->createdAt());
}

TEST_F(QueryTest, RequestsCarryTheClientKeysAndNeverAMasterKey) {
  answerRaw("classes/Category", R"({"results":[]})");
  Query q("Category");
  q.whereKeyExists("name");
  q.findObjectsInBackgroundWithBlock([](auto, auto) {});
  runUntilIdle();
  ASSERT_EQ(fake_->log().size(), 1u);
  auto log = fake_->log();
  const net::Request& r = log[0];
  EXPECT_EQ(r.method, "GET");
  EXPECT_TRUE(r.url.starts_with(std::string(kServer) + "/classes/Category?")) << r.url;
  EXPECT_EQ(r.header("X-Parse-Application-Id"), "app-id");
  EXPECT_EQ(r.header("X-Parse-Client-Key"), "client-key");
  // The master-key header reads back empty.
  EXPECT_EQ(r.header("X-Parse-Master-Key"), "");
}

struct BadAnswer {
  const char* name;
  std::string body;
  long status;
  long code;
};

// Every broken answer gives exactly one error with a fitting code, never objects, never a crash.
TEST_F(QueryTest, BrokenAnswersGiveOneError) {
  // A 200 body that is not JSON, or not an object with a `results` list, gives invalid JSON. HTML
  // with 502 gives connection failed, and HTML with 404 gives internal server. A JSON error body's
  // code chooses the constant even under status 200. 403 without a code is forbidden, and a
  // non-numeric code on 500 falls back to connection failed.
  std::vector<BadAnswer> cases = {
      {"empty body", "", 200, parse::kPFErrorInvalidJSON},
      {"truncated", R"({"results":[{"objectId":"a")", 200, parse::kPFErrorInvalidJSON},
      {"not JSON", "results: none", 200, parse::kPFErrorInvalidJSON},
      {"array", "[]", 200, parse::kPFErrorInvalidJSON},
      {"number", "5", 200, parse::kPFErrorInvalidJSON},
      {"no results", R"({"count":3})", 200, parse::kPFErrorInvalidJSON},
      {"results not a list", R"({"results":{"a":1}})", 200, parse::kPFErrorInvalidJSON},
      {"error page", "<html><body>Bad Gateway</body></html>", 502, parse::kPFErrorConnectionFailed},
      {"not found page", "<html>Cannot GET</html>", 404, parse::kPFErrorInternalServer},
      {"server error", R"({"code":102,"error":"Invalid key name"})", 400, parse::kPFErrorInvalidQuery},
      {"error in a 200", R"({"code":141,"error":"boom"})", 200, parse::kPFScriptError},
      {"unauthorised", R"({"error":"unauthorized"})", 403, parse::kPFErrorOperationForbidden},
      {"error without message", R"({"code":"x"})", 500, parse::kPFErrorConnectionFailed},
  };
  for (const auto& c : cases) {
    fake_->removeAll();
    answerRaw("classes/Wallpaper", c.body, c.status);
    auto f = std::make_shared<Found>();
    Query("Wallpaper").findObjectsInBackgroundWithBlock(into(f));
    // A bounded run, so a case that never answers fails the call-count check instead of hanging.
    runFor(1);
    ASSERT_EQ(f->calls, 1) << c.name;
    EXPECT_FALSE(f->objects) << c.name;
    ASSERT_TRUE(f->error) << c.name;
    EXPECT_EQ(f->error->domain, parse::kParseErrorDomain) << c.name;
    EXPECT_EQ(f->error->code, c.code) << c.name << ": " << f->error->localizedDescription;
    // Every error carries some description, even when the server sent none.
    EXPECT_FALSE(f->error->localizedDescription.empty()) << c.name;
  }
}

TEST_F(QueryTest, TheServerMessageReachesTheCaller) {
  answerRaw("classes/Wallpaper", R"({"code":102,"error":"Invalid key name: $bad"})", 400);
  auto f = std::make_shared<Found>();
  Query("Wallpaper").findObjectsInBackgroundWithBlock(into(f));
  runUntilIdle();
  ASSERT_TRUE(f->error);
  // The server's `error` text reaches the caller unchanged.
  EXPECT_EQ(f->error->localizedDescription, "Invalid key name: $bad");
}

TEST_F(QueryTest, MalformedRecordsAreSkippedAndSaid) {
  // Six rows: the number 5, the row without an id, the numeric id and the null are the four
  // skipped, which leaves `a` and `b`.
  answerRaw("classes/Wallpaper", R"({"results":[{"objectId":"a","order":1},5,{"order":2},{"objectId":7},null,
                                                   {"objectId":"b"}]})");
  foundation::ConsoleCapture console;
  auto f = std::make_shared<Found>();
  Query("Wallpaper").findObjectsInBackgroundWithBlock(into(f));
  runUntilIdle();
  ASSERT_TRUE(f->objects);
  ASSERT_EQ(f->objects->size(), 2u);
  EXPECT_EQ(f->objects->at(0)->objectId(), "a");
  EXPECT_EQ(f->objects->at(1)->objectId(), "b");
  EXPECT_TRUE(console.contains("4 malformed record(s) of Wallpaper skipped"));

  // The answer with its row count: a caller paging by limit counts the rows the server sent.
  std::optional<Query::FindAnswer> answer;
  Query("Wallpaper")
      .findAnswerInBackgroundWithBlock([&](std::optional<Query::FindAnswer> a,
                                           std::optional<foundation::Error>) { answer = std::move(a); });
  runUntilIdle();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->objects.size(), 2u);
  // rowCount counts every row the server sent, skipped ones included (6, not 2). A caller
  // comparing it with its limit therefore does not stop paging early.
  EXPECT_EQ(answer->rowCount, 6u);
}

TEST_F(QueryTest, NetworkFailuresAreCode100Once) {
  struct Case {
    const char* name;
    net::FakeTransport::Answer answer;
  };
  std::vector<Case> cases = {
      {"no connection",
       net::FakeTransport::Answer::failure(net::urlError(net::URLErrorNotConnectedToInternet, "offline"))},
      {"time-out", net::FakeTransport::Answer::reply("{}", 200, 1000)},
  };
  // With a 10 s request timeout, the second case's answer is due after 1000 s, so at 10.5 s it has
  // timed out. runFor(2000) then lets that late answer arrive, and the count must stay at 1.
  parse::Parse::setRequestTimeout(10);
  for (const auto& c : cases) {
    fake_->removeAll();
    fake_->answer("/classes/", c.answer);
    auto f = std::make_shared<Found>();
    Query("Wallpaper").findObjectsInBackgroundWithBlock(into(f));
    runFor(10.5);
    ASSERT_EQ(f->calls, 1) << c.name;
    ASSERT_TRUE(f->error) << c.name;
    EXPECT_EQ(f->error->code, parse::kPFErrorConnectionFailed) << c.name;
    runFor(2000);
    EXPECT_EQ(f->calls, 1) << c.name;
  }
}

TEST_F(QueryTest, GetFirstAsksForOneAndReportsNoMatchAs101) {
  answerRaw("classes/TestUsersForOmbrel", R"({"results":[]})");
  int calls = 0;
  std::optional<foundation::Error> error;
  parse::ObjectPtr object;
  Query q("TestUsersForOmbrel");
  q.whereKeyEqualTo("email", "a@b.c");
  q.getFirstObjectInBackgroundWithBlock([&](parse::ObjectPtr o, std::optional<foundation::Error> e) {
    ++calls;
    object = o;
    error = e;
  });
  runUntilIdle();
  ASSERT_EQ(calls, 1);
  EXPECT_FALSE(object);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, parse::kPFErrorObjectNotFound);
  // getFirst asks for one row with `limit=1`, and an empty result becomes object-not-found rather
  // than a null success.
  EXPECT_NE(fake_->log().back().url.find("limit=1"), std::string::npos);

  fake_->removeAll();
  answerRaw("classes/TestUsersForOmbrel", R"({"results":[{"objectId":"u1","email":"a@b.c"}]})");
  // The same query object is reused for a second getFirst after the first finished.
  q.getFirstObjectInBackgroundWithBlock([&](parse::ObjectPtr o, std::optional<foundation::Error> e) {
    object = o;
    error = e;
  });
  runUntilIdle();
  ASSERT_TRUE(object);
  EXPECT_EQ(object->objectId(), "u1");
  EXPECT_FALSE(error);
}

TEST_F(QueryTest, BeforeInitialisationEveryCallFails) {
  // Undoes SetUp's initialisation. The find still answers through its block, with not-initialised,
  // and sends no request.
  parse::Parse::resetForTesting();
  auto f = std::make_shared<Found>();
  Query("Wallpaper").findObjectsInBackgroundWithBlock(into(f));
  runUntilIdle();
  ASSERT_EQ(f->calls, 1);
  EXPECT_EQ(f->error->code, parse::kPFErrorNotInitialized);
  EXPECT_TRUE(fake_->log().empty());
}

TEST_F(QueryTest, OnlyTheFirstInitialisationCounts) {
  // A second initialisation is ignored. The stored server also lost the trailing slash SetUp
  // passed, so it equals kServer.
  parse::Parse::initializeWithConfiguration("other", "other-key", "http://elsewhere/parse");
  EXPECT_EQ(parse::Parse::applicationId(), "app-id");
  EXPECT_EQ(parse::Parse::server(), kServer) << "a trailing slash is dropped";
}

TEST_F(QueryTest, TheFakeServerRecordsDecodedConstraints) {
  auto server = parse::FakeServer::install();
  // The FakeServer answers after 0.5 s, so there is no call at 0.4 s and one by 0.6 s.
  server->answerFind("Wallpaper", {Value::Dictionary{{"objectId", "w9"}, {"order", 3}}}, 0.5);
  Query q("Wallpaper");
  q.whereKeyExists("order").orderByDescending("order");
  q.setLimit(10000);
  auto f = std::make_shared<Found>();
  q.findObjectsInBackgroundWithBlock(into(f));
  runFor(0.4);
  EXPECT_EQ(f->calls, 0);
  runFor(0.2);
  ASSERT_EQ(f->calls, 1);
  ASSERT_TRUE(f->objects);
  EXPECT_EQ(f->objects->at(0)->objectId(), "w9");
  ASSERT_EQ(server->log().size(), 1u);
  auto log = server->log();
  const auto& call = log[0];
  EXPECT_EQ(call.method, "GET");
  EXPECT_EQ(call.path, "classes/Wallpaper");
  EXPECT_EQ(call.parameters.get("where"),
            Value(Value::Dictionary{{"order", Value::Dictionary{{"$exists", true}}}}));
  EXPECT_EQ(call.parameters.get("limit"), Value(10000));
  EXPECT_EQ(call.parameters.get("order"), Value("-order"));

  // A failFind with 100 arrives as connection failed. With 102 the code and message pass through
  // as given.
  server->failFind("Wallpaper", parse::parseError(100, "offline"));
  q.findObjectsInBackgroundWithBlock(into(f));
  runUntilIdle();
  EXPECT_EQ(f->error->code, parse::kPFErrorConnectionFailed);
  server->failFind("Wallpaper", parse::parseError(102, "bad query"));
  q.findObjectsInBackgroundWithBlock(into(f));
  runUntilIdle();
  EXPECT_EQ(f->error->code, 102);
  EXPECT_EQ(f->error->localizedDescription, "bad query");
  server->uninstall();
}

}  // namespace
