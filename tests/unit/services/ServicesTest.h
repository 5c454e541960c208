#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "catalogue/FavoriteICloud.h"
#include "catalogue/FirebaseAnalyticsSender.h"
#include "catalogue/Logger.h"
#include "platform/amplitude/Amplitude.h"
#include "platform/firebase/Analytics.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/icloud/UbiquitousKeyValueStore.h"
#include "platform/tracking/TrackingManager.h"
#include "support/TempHome.h"
#include "support/VirtualClockTest.h"

namespace foundation {
// Readable values in failure messages.
inline void PrintTo(const Value& value, std::ostream* out) { *out << value.toJson(); }
}  // namespace foundation

namespace services_test {

inline constexpr const char* kApiKey = "0123456789abcdef0123456789abcdef";

// A fresh installation on the virtual clock: empty defaults and iCloud, empty analytics sinks, a new
// process's logger, favourites and tracking state.
class ServicesTest : public testing_support::VirtualClockTest {
 protected:
  void SetUp() override {
    VirtualClockTest::SetUp();
    freshInstall();
    foundation::Bundle::main().setInfoValue("AmplitudeApiKey", foundation::Value(kApiKey));
  }
  void TearDown() override {
    resetProcess();
    foundation::Bundle::main().setInfoValue("AmplitudeApiKey", std::nullopt);
    VirtualClockTest::TearDown();
  }
  // A new installation in a new home (for tables of cases inside one test).
  void freshInstall() {
    auto next = std::make_unique<testing_support::TempHome>();
    resetProcess();
    home_ = std::move(next);
  }
  // A new process on the same installation.
  static void resetProcess() {
    tesvane::Logger::resetForTesting();
    tesvane::FavoriteICloud::shared().resetForTesting();
    tesvane::FirebaseAnalyticsSender::resetForTesting();
    amplitude::Amplitude::instance().resetForTesting();
    firebase::Analytics::resetForTesting();
    tracking::TrackingManager::resetForTesting();
    icloud::UbiquitousKeyValueStore::resetForTesting();
    foundation::UserDefaults::resetForTesting();
  }
  static foundation::UserDefaults& defaults() { return foundation::UserDefaults::standard(); }
  static icloud::UbiquitousKeyValueStore& cloud() { return icloud::UbiquitousKeyValueStore::defaultStore(); }

  std::unique_ptr<testing_support::TempHome> home_;
};

}  // namespace services_test
