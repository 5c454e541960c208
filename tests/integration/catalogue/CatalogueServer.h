#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "support/TempHome.h"
#include "support/VirtualClockTest.h"
#include "unit/catalogue/CatalogueProcess.h"

namespace testing_support {

// The catalogue against the local Parse Server with the demo catalogue, on the virtual clock whose wall clock
// stands at the moment the demo was seeded (so its period keys and release times hold). Changes a test makes
// on the server through `admin` are undone in TearDown.
class CatalogueServerTest : public VirtualClockTest, protected CatalogueProcess {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs the loop, waiting for network answers in real time, until `done` holds.
  bool waitUntil(const std::function<bool()>& done, double virtualSeconds = 60);
  // One catalogue sync to its list build and top lists (the promotional entries are asked for first).
  void sync();

  // A value of the server's env file ("TESVANE_SERVER_URL", ...).
  std::string env(const std::string& name) const;
  // The seeder's description of the demo catalogue.
  const foundation::Value& seed() const { return seed_; }
  // A master-key request; the decoded answer or none.
  std::optional<foundation::Value> admin(const std::string& method, const std::string& path,
                                         const std::optional<foundation::Value>& body = std::nullopt);
  // Runs `undo` in TearDown (last registered first), so the shared server ends as it began.
  void onTearDown(std::function<void()> undo) { undo_.push_back(std::move(undo)); }
  // Calls the cloud function "like" and waits for its answer; the error text, empty on success.
  std::string like(const std::string& wallpaperId, const std::string& region,
                   const std::vector<std::string>& periodKeys);

 private:
  std::map<std::string, std::string> env_;
  foundation::Value seed_;
  std::vector<std::function<void()>> undo_;
};

}  // namespace testing_support
