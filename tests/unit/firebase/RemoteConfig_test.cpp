/*
 * Checks the remote configuration store: a fetch loads a served document, file or HTTP resource,
 * and only activation makes those values visible to configValueForKey. Completions run later on
 * the virtual clock and never inside the call, so each test runs runUntilIdle or runFor before
 * checking. The fixture resets the shared store before and after each test and detaches any fake
 * transport from the shared HTTP client. fetchCount counts real requests, which lets tests tell
 * cache answers from new fetches.
 */
#include "platform/firebase/RemoteConfig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/foundation/Console.h"
#include "platform/net/FakeTransport.h"
#include "platform/net/HttpClient.h"
#include "support/TempHome.h"
#include "support/VirtualClockTest.h"

namespace {

using firebase::RemoteConfig;
using firebase::RemoteConfigFetchStatus;

// Filled in by the fetch helper's completion, which runs after the helper has returned; shared
// ownership keeps it alive until then.
struct FetchResult {
  bool called = false;
  RemoteConfigFetchStatus status = RemoteConfigFetchStatus::NoFetchYet;
  std::optional<foundation::Error> error;
};

class RemoteConfigTest : public testing_support::VirtualClockTest {
 protected:
  void SetUp() override {
    VirtualClockTest::SetUp();
    config().resetForTesting();
  }
  void TearDown() override {
    config().resetForTesting();
    net::HttpClient::shared().setTransport(nullptr);
    VirtualClockTest::TearDown();
  }
  static RemoteConfig& config() { return RemoteConfig::remoteConfig(); }

  std::shared_ptr<FetchResult> fetch(double expiration = 3600) {
    auto result = std::make_shared<FetchResult>();
    // The lambda captures the shared pointer by value, so it writes into the same result the test
    // reads.
    config().fetchWithExpirationDuration(expiration, [result](RemoteConfigFetchStatus s, auto e) {
      result->called = true;
      result->status = s;
      result->error = e;
    });
    return result;
  }
  // Fetches and activates a served document.
  void fetchAndActivate(const std::string& json) {
    config().setServedDocument(json);
    // An expiration of zero forces a real request even when an earlier fetch is still fresh.
    auto r = fetch(0);
    runUntilIdle();
    // A failing ASSERT only returns from this helper, and the calling test goes on with its own
    // checks.
    ASSERT_EQ(r->status, RemoteConfigFetchStatus::Success);
    config().activateWithCompletion();
    runUntilIdle();
  }

  testing_support::TempHome home_;
};

TEST_F(RemoteConfigTest, NeverFetchedKeyHasNeitherTextNorNumber) {
  auto v = config().configValueForKey("ads_inter_timeout");
  EXPECT_FALSE(v.stringValue);
  EXPECT_FALSE(v.numberValue);
}

TEST_F(RemoteConfigTest, ValuesBecomeVisibleOnlyAfterActivation) {
  config().setServedDocument(R"({"ads_inter_timeout":"25"})");
  auto r = fetch();
  EXPECT_FALSE(r->called) << "the completion never runs inside the call";
  runUntilIdle();
  ASSERT_TRUE(r->called);
  EXPECT_EQ(r->status, RemoteConfigFetchStatus::Success);
  // A successful fetch alone does not change what readers see.
  EXPECT_FALSE(config().configValueForKey("ads_inter_timeout").stringValue);

  bool changed = false;
  config().activateWithCompletion([&](bool c, auto) { changed = c; });
  runUntilIdle();
  EXPECT_TRUE(changed);
  EXPECT_EQ(config().configValueForKey("ads_inter_timeout").stringValue, "25");
}

TEST_F(RemoteConfigTest, TextAndNumberFormsOfDocumentValues) {
  // Text yields a number only when the whole string is numeric: leading space, trailing letters,
  // empty text and booleans give none. JSON numbers give both a number and text, and arrays keep
  // their JSON text.
  fetchAndActivate(
      R"({"int":"12","neg":"-3","frac":"2.5","exp":"1e30","word":"abc","mixed":"12abc","spaced":" 12",)"
      R"("empty":"","json_int":7,"json_double":0.25,"flag":true,"nothing":null,"list":["a","b"]})");
  struct Case {
    const char* key;
    std::optional<std::string> text;
    std::optional<foundation::Value> number;
  };
  const Case cases[] = {
      {"int", "12", foundation::Value(12)},    {"neg", "-3", foundation::Value(-3)},
      {"frac", "2.5", foundation::Value(2.5)}, {"exp", "1e30", foundation::Value(1e30)},
      {"word", "abc", std::nullopt},           {"mixed", "12abc", std::nullopt},
      {"spaced", " 12", std::nullopt},         {"empty", "", std::nullopt},
      {"json_int", "7", foundation::Value(7)}, {"json_double", "0.25", foundation::Value(0.25)},
      {"flag", "true", std::nullopt},          {"nothing", std::nullopt, std::nullopt},
      {"list", R"(["a","b"])", std::nullopt},  {"absent", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    auto v = config().configValueForKey(c.key);
    EXPECT_EQ(v.stringValue, c.text) << c.key;
    EXPECT_EQ(v.numberValue, c.number) << c.key;
  }
  // A whole number in text keeps its exact integer form for the readers.
  EXPECT_EQ(config().configValueForKey("int").numberValue->exactInt64(), 12);
  // Neither 2.5 nor 1e30 has an exact int64 form; 1e30 lies far beyond the int64 range of about
  // 9.2e18.
  EXPECT_FALSE(config().configValueForKey("frac").numberValue->exactInt64());
  EXPECT_FALSE(config().configValueForKey("exp").numberValue->exactInt64());
}

TEST_F(RemoteConfigTest, EntriesWrapperIsAccepted) {
  fetchAndActivate(R"({"entries":{"ads_banner_position":"top"}})");
  EXPECT_EQ(config().configValueForKey("ads_banner_position").stringValue, "top");
  // The wrapper is unwrapped, so its own key is not stored as a value.
  EXPECT_FALSE(config().configValueForKey("entries").stringValue);
}

TEST_F(RemoteConfigTest, FreshFetchAnswersFromCacheWithinExpiration) {
  config().setServedDocument(R"({"k":"1"})");
  fetch(3600);
  runUntilIdle();
  EXPECT_EQ(config().fetchCount(), 1);

  // At 3599 seconds the 3600-second window is still open and the answer comes from cache. One more
  // second reaches exactly 3600, and a second request is made.
  runFor(3599);
  auto cached = fetch(3600);
  runUntilIdle();
  EXPECT_EQ(cached->status, RemoteConfigFetchStatus::Success);
  EXPECT_EQ(config().fetchCount(), 1);

  runFor(1);
  fetch(3600);
  runUntilIdle();
  EXPECT_EQ(config().fetchCount(), 2);
}

TEST_F(RemoteConfigTest, MinimumFetchIntervalIsTheDefaultExpiration) {
  config().setServedDocument(R"({"k":"1"})");
  config().setMinimumFetchInterval(60);
  // With no expiration given, the 60-second minimum interval applies. The call at 30 seconds is
  // answered from cache, and the one at 60 seconds fetches again.
  config().fetchWithCompletionHandler({});
  runFor(30);
  config().fetchWithCompletionHandler({});
  runFor(30);
  EXPECT_EQ(config().fetchCount(), 1);
  config().fetchWithCompletionHandler({});
  runUntilIdle();
  EXPECT_EQ(config().fetchCount(), 2);
}

TEST_F(RemoteConfigTest, FailuresKeepTheActiveValues) {
  fetchAndActivate(R"({"k":"old"})");
  struct Case {
    const char* name;
    std::function<void()> arrange;
    RemoteConfigFetchStatus expected;
  };
  // Each case arranges one failing fetch and then activates anyway; the value activated before
  // must still read old.
  const Case cases[] = {
      {"transport failure",
       [] {
         config().failNextFetch({"net", -1009, "offline"});
       },
       RemoteConfigFetchStatus::Failure},
      {"throttled",
       [] {
         // The extra true marks the failure as throttling, so the status is Throttled rather than
         // Failure.
         config().failNextFetch({"rc", 8002, "throttled"}, true);
       },
       RemoteConfigFetchStatus::Throttled},
      {"not JSON", [] { config().setServedDocument("<html>"); }, RemoteConfigFetchStatus::Failure},
      {"not an object", [] { config().setServedDocument("[1,2]"); }, RemoteConfigFetchStatus::Failure},
  };
  for (const auto& c : cases) {
    c.arrange();
    auto r = fetch(0);
    runUntilIdle();
    EXPECT_EQ(r->status, c.expected) << c.name;
    EXPECT_TRUE(r->error) << c.name;
    config().activateWithCompletion();
    runUntilIdle();
    EXPECT_EQ(config().configValueForKey("k").stringValue, "old") << c.name;
  }
}

TEST_F(RemoteConfigTest, ActivatingTwiceReportsNoChange) {
  fetchAndActivate(R"({"k":"1"})");
  bool called = false, changed = true;
  config().activateWithCompletion([&](bool c, auto) {
    called = true;
    changed = c;
  });
  runUntilIdle();
  EXPECT_TRUE(called);
  // The completion still runs on a repeated activation, but it reports that nothing changed.
  EXPECT_FALSE(changed);
}

TEST_F(RemoteConfigTest, DelayedFetchAnswersOnTheClock) {
  config().setServedDocument(R"({"k":"1"})");
  config().delayNextFetch(5);
  auto r = fetch();
  // The fetch was delayed by 5 seconds, so nothing has completed at 4.9; the extra 0.1 reaches
  // 5.0.
  runFor(4.9);
  EXPECT_FALSE(r->called);
  runFor(0.1);
  EXPECT_TRUE(r->called);
}

TEST_F(RemoteConfigTest, DocumentFromAFile) {
  auto path = std::filesystem::path(home_.path()) / "remote-config.json";
  std::ofstream(path) << R"({"load_threads":"6"})";
  // A plain path and a file URL both name the file. The store is reset each round so the second
  // fetch is not answered from the first one's cache.
  for (std::string address : {path.string(), "file://" + path.string()}) {
    config().resetForTesting();
    config().setDocumentAddress(address);
    auto r = fetch();
    runUntilIdle();
    ASSERT_EQ(r->status, RemoteConfigFetchStatus::Success) << address;
    config().activateWithCompletion();
    runUntilIdle();
    EXPECT_EQ(config().configValueForKey("load_threads").stringValue, "6") << address;
  }
  config().setDocumentAddress((std::filesystem::path(home_.path()) / "missing.json").string());
  auto missing = fetch(0);
  runUntilIdle();
  EXPECT_EQ(missing->status, RemoteConfigFetchStatus::Failure);
}

TEST_F(RemoteConfigTest, DocumentOverHttp) {
  auto fake = std::make_shared<net::FakeTransport>();
  net::FakeTransport::Answer ok;
  ok.body = R"({"ads_native_step":"5"})";
  // Requests go to the fake transport installed below, which picks an answer by path.
  fake->answer("/remote-config.json", ok);
  net::FakeTransport::Answer notFound;
  notFound.status = 404;
  fake->answer("/missing.json", notFound);
  net::HttpClient::shared().setTransport(fake);

  config().setDocumentAddress("http://127.0.0.1:1/remote-config.json");
  auto fetched = fetch();
  runFor(1);
  ASSERT_EQ(fetched->status, RemoteConfigFetchStatus::Success);
  config().activateWithCompletion();
  runUntilIdle();
  EXPECT_EQ(config().configValueForKey("ads_native_step").numberValue, foundation::Value(5));

  config().setDocumentAddress("http://127.0.0.1:1/missing.json");
  auto failed = fetch(0);
  runFor(1);
  // A 404 answer ends as Failure.
  EXPECT_EQ(failed->status, RemoteConfigFetchStatus::Failure);
}

TEST_F(RemoteConfigTest, LastActivationSurvivesARelaunch) {
  fetchAndActivate(R"({"k":"kept"})");
  config().reloadForTesting();
  EXPECT_EQ(config().configValueForKey("k").stringValue, "kept");
  // The fetch time is kept too: a relaunch within the expiration makes no request.
  fetch(3600);
  runUntilIdle();
  EXPECT_EQ(config().fetchCount(), 1);
}

TEST_F(RemoteConfigTest, NoAddressFailsWithoutCrashing) {
  // After the reset no document address is set, so the fetch reports Failure with an error.
  auto r = fetch();
  runUntilIdle();
  EXPECT_EQ(r->status, RemoteConfigFetchStatus::Failure);
  ASSERT_TRUE(r->error);
}

}  // namespace
