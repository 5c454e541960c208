/*
 * Shared fixture for tests that run the app against a local Parse server. SetUp reads the server's
 * env file and seed, pins the virtual wall clock to the seed's time and starts the app process.
 * TearDown lets pending work finish, runs the registered undo actions newest first and stops the
 * process. Tests move virtual time through waitUntil, which steps the run loop in small slices
 * until a condition holds. admin reads and changes records directly with the master key, while
 * like calls the cloud function through the app's own client. sync brings the catalogue up to date
 * and waits for it to settle.
 */
#include "CatalogueServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "catalogue/TopManager.h"
#include "platform/firebase/RemoteConfig.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/icloud/UbiquitousKeyValueStore.h"
#include "platform/net/HttpClient.h"
#include "platform/parse/Cloud.h"
#include "platform/parse/Config.h"
#include "platform/parse/Parse.h"
#include "platform/uikit/Device.h"
#include "support/SourceDir.h"

namespace testing_support {

using foundation::Value;

namespace {

// Returns the whole file as one string. A missing or unreadable file gives an empty string rather
// than an error, and the asserts in SetUp then fail.
std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

void CatalogueServerTest::SetUp() {
  VirtualClockTest::SetUp();
  const std::string data = serverDataDir();
  std::istringstream lines(readFile(data + "/env"));
  // Each line is split at its first '=', so a value may itself contain '='. Lines without '=' are
  // skipped, and a repeated key keeps its last value.
  for (std::string line; std::getline(lines, line);) {
    const auto eq = line.find('=');
    if (eq != std::string::npos) env_[line.substr(0, eq)] = line.substr(eq + 1);
  }
  ASSERT_FALSE(env("TESVANE_SERVER_URL").empty())
      << "no local server: start it with server/tesvane-server start";
  // Seed JSON that does not parse becomes an empty Value, so the seededAt lookup below fails its
  // assert.
  seed_ = Value::fromJson(readFile(data + "/seed.json")).value.value_or(Value());
  const auto seededAt = foundation::Date::fromIso8601(seed_.get("seededAt").string());
  ASSERT_TRUE(seededAt);
  // Pinning the wall clock to the seeding time makes date-derived values, such as the top period
  // keys, come out as they did when the seed was written.
  foundation::RunLoop::setWallClock(seededAt->timeIntervalSince1970());

  uikit::Device::currentDevice().applyProfile(uikit::DeviceProfile());
  net::HttpClient::shared().setTransport(nullptr);
  device_ = {0, 812, 3};
  startProcess(env("TESVANE_APP_ID"), env("TESVANE_CLIENT_KEY"), env("TESVANE_SERVER_URL"));
  parse::Parse::setRequestTimeout(10);
}

void CatalogueServerTest::TearDown() {
  // Thirty virtual seconds let in-flight requests and callbacks finish before the undo actions
  // change server data under them.
  runFor(30);
  // Undo actions run in reverse order of registration, so later changes are reverted before the
  // earlier ones.
  for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) (*it)();
  undo_.clear();
  stopProcess();
  VirtualClockTest::TearDown();
}

bool CatalogueServerTest::waitUntil(const std::function<bool()>& done, double virtualSeconds) {
  // Polls every 0.05 virtual seconds; a 1-second budget gives about 20 polls. A final check after
  // the loop still reports a condition that became true during the last step.
  for (double t = 0; t < virtualSeconds; t += 0.05) {
    if (done()) return true;
    runFor(0.05);
  }
  return done();
}

void CatalogueServerTest::sync() {
  // Counting notifications first lets the wait below tell a new load from those that earlier syncs
  // produced.
  const std::size_t before = loadedNotifications.size();
  // Promos are requested only while none are loaded, so later syncs go straight to the catalogue
  // request.
  if (!catalogue_->promoWallpapers()) {
    catalogue_->loadPromoWallpapers();
    ASSERT_TRUE(waitUntil([&] { return catalogue_->promoWallpapers() != nullptr; }));
  }
  catalogue_->loadWallpappersWithSkip(0);
  ASSERT_TRUE(waitUntil([&] { return loadedNotifications.size() > before; }));
  // Let the top lists finish too.
  ASSERT_TRUE(waitUntil([&] { return !catalogue_->topManager()->isBuilding(); }));
}

std::string CatalogueServerTest::env(const std::string& name) const {
  auto found = env_.find(name);
  return found == env_.end() ? "" : found->second;
}

std::optional<Value> CatalogueServerTest::admin(const std::string& method, const std::string& path,
                                                const std::optional<Value>& body) {
  net::Request request;
  request.method = method;
  request.url = env("TESVANE_SERVER_URL") + "/" + path;
  request.timeout = 10;
  request.headers = {{"X-Parse-Application-Id", env("TESVANE_APP_ID")},
                     {"X-Parse-Master-Key", env("TESVANE_MASTER_KEY")},
                     {"Content-Type", "application/json"}};
  if (body) request.body = body->toJson();
  auto result = net::HttpClient::shared().sendSync(request);
  // Returns nullopt on a transport failure or a non-success status; otherwise it returns the
  // parsed JSON body.
  if (!result.response || !result.response->isSuccess()) return std::nullopt;
  return Value::fromJson(result.response->body).value;
}

std::string CatalogueServerTest::like(const std::string& wallpaperId, const std::string& region,
                                      const std::vector<std::string>& periodKeys) {
  bool answered = false;
  std::string failure;
  parse::Cloud::callFunctionInBackground(
      "like",
      Value::Dictionary{{"id", wallpaperId},
                        {"region", region},
                        {"keys", Value::Array(periodKeys.begin(), periodKeys.end())}},
      [&](std::optional<Value>, std::optional<foundation::Error> error) {
        answered = true;
        if (error) failure = error->localizedDescription.empty() ? "failed" : error->localizedDescription;
      });
  // Returns an empty string on success. On error it returns the error's description, or "failed"
  // when that is empty. It returns "no answer" when waitUntil runs out of time.
  if (!waitUntil([&] { return answered; })) return "no answer";
  return failure;
}

}  // namespace testing_support
