/*
 * Checks the client's server-side services against the local server: reading the server
 * configuration, the like cloud function and the errors the client reports for a wrong key, an
 * unreachable host and a URL that is not the API. like runs the function and waits for its single
 * callback as find does for queries. counters reads through the admin requests the wallpaper's
 * savesCount and its first rows in Saves3 and in a region table, so a test can compare the values
 * before and after a call.
 */
#include <gtest/gtest.h>

#include "ParseServer.h"
#include "platform/parse/Cloud.h"
#include "platform/parse/Config.h"
#include "platform/parse/ParseError.h"
#include "platform/parse/Query.h"

namespace {

using foundation::Value;

class ParseServicesTest : public testing_support::ParseServerTest {
 protected:
  struct Called {
    int calls = 0;
    std::optional<Value> result;
    std::optional<foundation::Error> error;
  };
  Called like(const Value::Dictionary& params) {
    // Shared with the callback so a late second call cannot write to a finished frame, and the
    // count check catches it.
    auto c = std::make_shared<Called>();
    parse::Cloud::callFunctionInBackground("like", params,
                                           [c](std::optional<Value> r, std::optional<foundation::Error> e) {
                                             ++c->calls;
                                             c->result = std::move(r);
                                             c->error = std::move(e);
                                           });
    EXPECT_TRUE(waitUntil([&] { return c->calls > 0; }));
    runFor(1);
    EXPECT_EQ(c->calls, 1);
    return *c;
  }
  // The counters of one wallpaper as an administrator sees them.
  Value::Dictionary counters(const std::string& id, const std::string& table) {
    Value::Dictionary out;
    auto wp = server_.admin("GET", "classes/Wallpaper/" + id);
    // A failed admin read gives a null Value here instead of stopping the test.
    out["savesCount"] = wp ? wp->get("savesCount") : Value();
    std::string where = "{\"wallpaperIDString\":\"" + id + "\"}";
    for (const std::string& cls : {std::string("Saves3"), table}) {
      auto rows = server_.admin("GET", "classes/" + cls + "?where=" + where);
      const Value::Array& list = rows ? rows->get("results").array() : Value::Array{};
      // Only the first row for the id counts; no row or a failed request gives a null Value.
      out[cls] = list.empty() ? Value() : list.front();
    }
    return out;
  }
  std::string period(const std::string& name) const {
    return server_.seed().get("periods").get(name).string();
  }
};

TEST_F(ParseServicesTest, TheServerConfigurationIsReadAndKept) {
  std::shared_ptr<parse::Config> config;
  std::optional<foundation::Error> error;
  int calls = 0;
  parse::Config::getConfigInBackgroundWithBlock(
      [&](std::shared_ptr<parse::Config> c, std::optional<foundation::Error> e) {
        ++calls;
        config = c;
        error = e;
      });
  ASSERT_TRUE(waitUntil([&] { return calls > 0; }));
  // The message is built only when config is empty, the case in which the callback handed over an
  // error.
  ASSERT_TRUE(config) << error->localizedDescription;
  EXPECT_TRUE(config->objectForKey("dictionaryVersion")->isNumber());
  EXPECT_TRUE(config->objectForKey("startUpdateTime")->isDate());
  // A master-key-only parameter is absent from what the client key receives.
  EXPECT_FALSE(config->objectForKey("masterKeyOnly"));
  // The test expects currentConfig to return the fetched dictionaryVersion even after the current
  // config is reset.
  parse::Config::resetCurrentForTesting();
  EXPECT_EQ(parse::Config::currentConfig()->objectForKey("dictionaryVersion"),
            config->objectForKey("dictionaryVersion"));
}

TEST_F(ParseServicesTest, LikeAddsOneToEveryPeriodCounter) {
  const std::string id = "Wp00000020", table = "TopEurope";
  // Three period columns from the seed; the like must raise each of them in both tables.
  std::vector<std::string> keys = {period("week"), period("month"), period("year")};
  Value::Dictionary before = counters(id, table);
  Called c = like({{"id", id}, {"keys", Value::Array(keys.begin(), keys.end())}, {"region", table}});
  ASSERT_FALSE(c.error) << c.error->code << " " << c.error->localizedDescription;
  ASSERT_TRUE(c.result);
  Value::Dictionary after = counters(id, table);
  // savesCount rises by exactly one, for example from 12 to 13.
  EXPECT_EQ(after["savesCount"].integerValue(), before["savesCount"].integerValue() + 1);
  for (const std::string& cls : {std::string("Saves3"), table}) {
    for (const auto& key : keys) {
      EXPECT_EQ(after[cls].get(key).integerValue(), before[cls].get(key).integerValue() + 1)
          << cls << " " << key;
    }
  }
}

TEST_F(ParseServicesTest, ABadLikeIsRefusedAndWritesNothing) {
  const std::string id = "Wp00000021", table = "TopAsia";
  Value::Dictionary before = counters(id, table);
  struct Case {
    const char* name;
    Value::Dictionary params;
  };
  // Each case must fail with a server error, not a connection failure, and none may change a
  // counter.
  std::vector<Case> cases = {
      {"unknown region", {{"id", id}, {"keys", Value::Array{period("week")}}, {"region", "Users"}}},
      {"malformed key", {{"id", id}, {"keys", Value::Array{"w99_2026; drop"}}, {"region", table}}},
      {"unknown wallpaper",
       {{"id", "NoSuchWp00"}, {"keys", Value::Array{period("week")}}, {"region", table}}},
      {"no parameters", {}},
  };
  for (const auto& c : cases) {
    Called called = like(c.params);
    EXPECT_FALSE(called.result) << c.name;
    ASSERT_TRUE(called.error) << c.name;
    EXPECT_NE(called.error->code, parse::kPFErrorConnectionFailed) << c.name;
  }
  // The whole before and after dictionaries are compared, so a write by any of the four calls
  // shows up here.
  EXPECT_EQ(Value(counters(id, table)), Value(before));
}

TEST_F(ParseServicesTest, AWrongApplicationKeyIsRefused) {
  // Same server, wrong keys: the server's refusal arrives as the operation-forbidden code in the
  // Parse error domain.
  reinitialize("not-the-app", "not-the-key", server_.url());
  Found f = find(parse::Query("Wallpaper"));
  ASSERT_TRUE(f.error);
  EXPECT_EQ(f.error->domain, parse::kParseErrorDomain);
  EXPECT_EQ(f.error->code, parse::kPFErrorOperationForbidden) << f.error->localizedDescription;
}

TEST_F(ParseServicesTest, AnUnreachableServerIsCode100Once) {
  // Nothing listens on the discard port of loopback.
  reinitialize(server_.applicationId(), server_.clientKey(), "http://127.0.0.1:9/parse/tesvane-new");
  Found f = find(parse::Query("Wallpaper"));
  ASSERT_TRUE(f.error);
  EXPECT_EQ(f.error->code, parse::kPFErrorConnectionFailed);
  // Thirty more virtual seconds with no second callback: the connection failure is reported once.
  runFor(30);
  EXPECT_EQ(f.calls, 1);
}

TEST_F(ParseServicesTest, AWebPageInsteadOfTheApiIsAnError) {
  std::string url = server_.url();
  reinitialize(server_.applicationId(), server_.clientKey(),
               url.substr(0, url.find("/parse")) + "/not-parse");
  Found f = find(parse::Query("Wallpaper"));
  ASSERT_TRUE(f.error);
  EXPECT_NE(f.error->code, parse::kPFErrorConnectionFailed);
}

}  // namespace
