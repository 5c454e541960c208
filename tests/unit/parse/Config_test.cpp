/*
 * Exercises the server configuration client and the cloud function call against a fake server on
 * the virtual clock. ConfigTest's fetch helper starts a background fetch, checks that its block
 * has not run inline, drains the clock, and checks that the block ran exactly once. The tests
 * cover several cases: a successful fetch becomes the current config and is written to a cached
 * ParseConfig.json. A relaunch, simulated by resetCurrentForTesting, reads that file back. Failed
 * fetches, unreadable files and failed writes all leave the last good config in place. CloudTest
 * checks the path, method and body sent for a function call and how results and errors come back.
 */
#include "platform/parse/Config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ParseTestFixture.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/DeviceHome.h"
#include "platform/foundation/FileManager.h"
#include "platform/parse/Cloud.h"
#include "platform/parse/FakeServer.h"
#include "platform/parse/ParseError.h"
#include "support/TempHome.h"

namespace {

using foundation::Value;
using parse::Config;

class ConfigTest : public testing_support::ParseTest {
 protected:
  // Returns exactly what the block received. If no answer ever came, the pair stays default, with
  // a null config and no error. The two call counts pin down the contract: the block never runs
  // inline and runs once per fetch.
  std::pair<std::shared_ptr<Config>, std::optional<foundation::Error>> fetch() {
    std::pair<std::shared_ptr<Config>, std::optional<foundation::Error>> out;
    int calls = 0;
    Config::getConfigInBackgroundWithBlock(
        [&](std::shared_ptr<Config> c, std::optional<foundation::Error> e) {
          ++calls;
          out = {c, e};
        });
    EXPECT_EQ(calls, 0);
    runUntilIdle();
    EXPECT_EQ(calls, 1);
    return out;
  }
  // A member, so the temporary home lasts the whole test; the cached config file lives under its
  // caches path.
  testing_support::TempHome home_;
};

TEST_F(ConfigTest, EmptyBeforeTheFirstFetchThenKeptAcrossLaunches) {
  EXPECT_TRUE(Config::currentConfig()->parameters().empty());
  // The params mix an int, a double and a Parse `__type: Date` object, so decoding of each value
  // kind is checked after the disk round trip.
  answerRaw("config", R"({"params":{"dictionaryVersion":4,"splashScreenTimeoutInSeconds":2.5,
                          "startUpdateTime":{"__type":"Date","iso":"2026-02-01T00:00:00.000Z"}}})");
  auto [config, error] = fetch();
  ASSERT_TRUE(config);
  EXPECT_FALSE(error);
  EXPECT_EQ(config->objectForKey("dictionaryVersion"), Value(4));
  EXPECT_FALSE(config->objectForKey("missing"));
  // The fetched config replaces the current one; the same shared_ptr is returned, not a copy.
  EXPECT_EQ(Config::currentConfig(), config);

  // A new launch reads the copy on disk.
  Config::resetCurrentForTesting();
  auto restored = Config::currentConfig();
  EXPECT_EQ(restored->objectForKey("splashScreenTimeoutInSeconds"), Value(2.5));
  EXPECT_EQ(restored->objectForKey("startUpdateTime"),
            Value(*foundation::Date::fromIso8601("2026-02-01T00:00:00.000Z")));
}

TEST_F(ConfigTest, AFailedFetchKeepsTheLastConfig) {
  answerRaw("config", R"({"params":{"isInviteUsers":true}})");
  fetch();
  struct Case {
    const char* body;
    long status;
    long code;
  };
  // Three failures: a wrong top-level key and a non-object `params` both give invalid JSON, and an
  // HTML page with status 503 gives connection failed.
  for (const auto& c : std::vector<Case>{{R"({"parameters":{}})", 200, parse::kPFErrorInvalidJSON},
                                         {R"({"params":[1]})", 200, parse::kPFErrorInvalidJSON},
                                         {"<html>", 503, parse::kPFErrorConnectionFailed}}) {
    // Clears the earlier answers so that only this case's body is served.
    fake_->removeAll();
    answerRaw("config", c.body, c.status);
    auto [config, error] = fetch();
    EXPECT_FALSE(config) << c.body;
    ASSERT_TRUE(error) << c.body;
    EXPECT_EQ(error->code, c.code) << c.body;
    // The value from the first successful fetch survives every failed one, both in memory and as
    // the current config.
    EXPECT_EQ(Config::currentConfig()->objectForKey("isInviteUsers"), Value(true)) << c.body;
  }
}

TEST_F(ConfigTest, AnUnreadableCopyOnDiskGivesAnEmptyConfig) {
  {
    std::ofstream out(foundation::DeviceHome::cachesPath() + "/ParseConfig.json");
    // Truncated JSON, written directly so that no fetch is involved.
    out << "{\"params\": tru";
  }
  foundation::ConsoleCapture console;
  Config::resetCurrentForTesting();
  EXPECT_TRUE(Config::currentConfig()->parameters().empty());
  // A bad file is logged and ignored rather than failing currentConfig().
  EXPECT_TRUE(console.contains("unreadable"));
}

TEST_F(ConfigTest, AFullDiskKeepsTheSavedCopyAndSaysSo) {
  answerRaw("config", R"({"params":{"dictionaryVersion":4}})");
  fetch();
  const std::string path = foundation::DeviceHome::cachesPath() + "/ParseConfig.json";
  // The size of the copy saved by the first fetch; after the failing write it must be unchanged.
  const auto saved = std::filesystem::file_size(path);
  ASSERT_GT(saved, 0u);
  fake_->removeAll();
  answerRaw("config", R"({"params":{"dictionaryVersion":5}})");
  // A write limit of 0 makes file writes fail. It is lifted right after the fetch, so the limit
  // does not outlive this step.
  foundation::FileManager::defaultManager().setWriteLimitForTesting(0);
  foundation::ConsoleCapture console;
  fetch();
  foundation::FileManager::defaultManager().setWriteLimitForTesting(std::nullopt);
  EXPECT_TRUE(console.contains("could not save the server configuration"));
  EXPECT_EQ(std::filesystem::file_size(path), saved);
  Config::resetCurrentForTesting();
  // After a relaunch the old value 4 is back, because the version 5 answer never reached disk.
  EXPECT_EQ(Config::currentConfig()->objectForKey("dictionaryVersion"), Value(4));
}

class CloudTest : public testing_support::ParseTest {};

TEST_F(CloudTest, CallsTheFunctionWithItsParameters) {
  auto server = parse::FakeServer::install();
  // The FakeServer answers by function name: `like` succeeds with a dictionary, and `broken` fails
  // with code 141 and a message.
  server->answerFunction("like", Value::Dictionary{{"savesCount", 5}});
  server->failFunction("broken", parse::parseError(141, "invalid keys"));
  int calls = 0;
  std::optional<Value> result;
  std::optional<foundation::Error> error;
  auto record = [&](std::optional<Value> r, std::optional<foundation::Error> e) {
    ++calls;
    result = r;
    error = e;
  };
  Value::Dictionary params{
      {"id", "w1"}, {"keys", Value::Array{"w3_2026", "m1_2026", "y2026"}}, {"region", "TopEurope"}};
  parse::Cloud::callFunctionInBackground("like", params, record);
  EXPECT_EQ(calls, 0);
  runUntilIdle();
  ASSERT_EQ(calls, 1);
  EXPECT_FALSE(error);
  EXPECT_EQ(result, Value(Value::Dictionary{{"savesCount", 5}}));
  EXPECT_EQ(server->log().back().method, "POST");
  EXPECT_EQ(server->log().back().path, "functions/like");
  // The server log holds the decoded request: a POST to `functions/<name>` whose body is the
  // parameter dictionary unchanged.
  EXPECT_EQ(server->log().back().parameters, Value(params));

  parse::Cloud::callFunctionInBackground("broken", {}, record);
  runUntilIdle();
  EXPECT_EQ(calls, 2);
  // On failure the result is absent; record overwrites the earlier success, so this also shows the
  // result is not kept.
  EXPECT_FALSE(result);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, 141);
  EXPECT_EQ(error->localizedDescription, "invalid keys");
  server->uninstall();
}

TEST_F(CloudTest, AFunctionWithoutResultAnswersNull) {
  // A body with no result key still answers with a present null Value, not an absent one.
  answerRaw("functions/quiet", "{}");
  std::optional<Value> result;
  parse::Cloud::callFunctionInBackground("quiet", {}, [&](std::optional<Value> r, auto) { result = r; });
  runUntilIdle();
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->isNull());
}

}  // namespace
