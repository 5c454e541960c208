/*
 * Implements the shared catalogue test fixture. SetUp starts a fresh process through
 * CatalogueProcess, sets the default time zone to GMT and installs a fake Parse server that
 * answers every catalogue class with no records. TearDown lets pending work run, then undoes those
 * steps in reverse order. The static builders produce REST-shaped dictionaries whose dates are
 * offsets from the virtual wall clock, so a test can pass them straight to the fake server's
 * answerFind.
 */
#include "CatalogueFixture.h"

#include "support/RemoteConfigValues.h"

#include "platform/firebase/RemoteConfig.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/icloud/UbiquitousKeyValueStore.h"
#include "platform/parse/Config.h"
#include "platform/parse/Parse.h"

namespace testing_support {

using foundation::Value;

namespace {
constexpr double kWallClockStart = 1768478400.0;  // 2026-01-15 12:00:00 UTC
}

void CatalogueTest::SetUp() {
  VirtualClockTest::SetUp();
  startProcess("app-id", "client-key", kServer);
  foundation::TimeZone::setDefault(foundation::TimeZone::gmt());
  server_ = installEmptyServer();
}

void CatalogueTest::TearDown() {
  // Advances the virtual clock two minutes, so work the test left scheduled runs while the
  // catalogue, the stores and the server still exist.
  runFor(120);
  stopProcess();
  server_->uninstall();
  server_.reset();
  foundation::TimeZone::setDefault(std::nullopt);
  VirtualClockTest::TearDown();
}

Value::Dictionary CatalogueTest::wallpaper(const std::string& id, double order, Value::Dictionary extra,
                                           double updatedAt) {
  // The defaults put creation one day (-86400 s) and availableFrom thirty days before the clock
  // start, both in the past of the virtual now. The record has no saves and an empty categories
  // string.
  Value::Dictionary record{
      {"objectId", id},
      {"updatedAt", wallClock(updatedAt).iso8601()},
      {"createdAt", wallClock(-86400).iso8601()},
      {"order", order},
      {"availableFrom", Value::Dictionary{{"__type", "Date"}, {"iso", wallClock(-86400 * 30).iso8601()}}},
      {"ipadRetina_RU", "http://media.test/w/" + id + ".jpg"},
      {"savesCount", 0},
      {"categories", ""},
  };
  // Entries of extra replace the defaults key by key. For example, {"categories", "k1"} replaces
  // the empty categories string and leaves every other field as built above.
  for (auto& [key, value] : extra) record[key] = value;
  return record;
}

Value::Dictionary CatalogueTest::promo(const std::string& id, double position) {
  return Value::Dictionary{{"objectId", id},
                           {"updatedAt", wallClock(0).iso8601()},
                           {"appName", "otherapp://"},
                           {"wallpaperId", "x" + id},
                           {"ipadRetina_RU", "http://media.test/p/" + id + ".jpg"},
                           {"position", position},
                           {"text", "promo_text"}};
}

Value::Dictionary CatalogueTest::category(const std::string& id, const std::string& name, double order) {
  return Value::Dictionary{{"objectId", id},
                           {"updatedAt", wallClock(0).iso8601()},
                           {"name", name},
                           {"order", order},
                           {"iconNew", "http://media.test/c/" + id + ".png"}};
}

Value::Array CatalogueTest::array(std::vector<Value::Dictionary> records) {
  Value::Array out;
  for (auto& record : records) out.emplace_back(std::move(record));
  return out;
}

foundation::Date CatalogueTest::wallClock(double secondsAfterStart) {
  return foundation::Date(kWallClockStart + secondsAfterStart);
}

// ASSERT_TRUE in a void helper returns only from this helper; the calling test goes on after a
// failed activation unless it checks for a fatal failure itself.
void CatalogueTest::setRemote(const Value::Dictionary& values) { ASSERT_TRUE(activateRemoteValues(values)); }

std::vector<parse::FakeServer::Call> CatalogueTest::calls(const std::string& path) const {
  std::vector<parse::FakeServer::Call> out;
  // Keeps the server's call order, so tests can count and order the requests to one class path.
  for (auto& call : server_->log()) {
    if (call.path == path) out.push_back(call);
  }
  return out;
}

tesvane::DataParseSingleton::Sender CatalogueTest::screen() {
  // Popups are recorded, never shown: any distinct object stands for the screen.
  static auto holder = std::make_shared<int>(0);
  // The function-local static keeps the object alive for the whole test binary, so every call
  // returns a Sender for the same address.
  return tesvane::DataParseSingleton::Sender(holder, reinterpret_cast<uikit::ViewController*>(holder.get()));
}

}  // namespace testing_support
