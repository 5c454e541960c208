#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/parse/Query.h"
#include "support/TempHome.h"
#include "support/VirtualClockTest.h"

namespace testing_support {

// The local Parse Server as the ctest fixture started it, found through its env file
// ($TESVANE_SERVER_DATA/env, else server/.data/env in the source tree).
class ParseServer {
 public:
  static const ParseServer& get();
  std::string value(const std::string& name) const;
  std::string url() const { return value("TESVANE_SERVER_URL"); }
  std::string applicationId() const { return value("TESVANE_APP_ID"); }
  std::string clientKey() const { return value("TESVANE_CLIENT_KEY"); }
  bool available() const { return !url().empty(); }
  std::string envPath() const { return envPath_; }
  // The seeder's description of the demo catalogue (seed.json).
  foundation::Value seed() const;

  // A request with the master key, as the seeder and an administrator would make it (tests only). The
  // decoded JSON answer, or none.
  std::optional<foundation::Value> admin(const std::string& method, const std::string& path,
                                         const std::optional<foundation::Value>& body = std::nullopt) const;

 private:
  ParseServer();
  std::string envPath_;
  std::map<std::string, std::string> values_;
};

// Tests on the virtual clock with the Parse client pointed at the local server and a fresh device home.
class ParseServerTest : public VirtualClockTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Runs the loop (waiting for network answers in real time) until `done` holds; false when it never does.
  bool waitUntil(const std::function<bool()>& done, double virtualSeconds = 60);
  struct Found {
    int calls = 0;
    std::optional<parse::Objects> objects;
    std::optional<foundation::Error> error;
  };
  // Runs a find to its answer and checks that the callback ran exactly once.
  Found find(const parse::Query& query);
  // A period key of the seeded top tables ("week", "month", "year", "lastYear", ...).
  std::string period(const std::string& name) const;
  // Points the client at another server or key (the default one comes back in TearDown).
  void reinitialize(const std::string& applicationId, const std::string& clientKey,
                    const std::string& server);

  const ParseServer& server_ = ParseServer::get();
  TempHome home_;
};

}  // namespace testing_support
