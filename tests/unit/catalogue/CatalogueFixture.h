#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TestCatalogue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/parse/FakeServer.h"
#include "support/TempHome.h"
#include "support/VirtualClockTest.h"

namespace testing_support {

// A fresh device home, a fake Parse server, remote configuration and defaults cleared, on the virtual clock
// (wall clock 2026-01-15 12:00 UTC), in en_US and GMT.
class CatalogueTest : public VirtualClockTest {
 protected:
  static constexpr const char* kServer = "http://parse.test/parse/tesvane-new";

  void SetUp() override;
  void TearDown() override;

  // Creates the catalogue as the first use at launch would (categories and titles answer empty unless
  // scripted before).
  std::shared_ptr<TestCatalogue> createCatalogue();
  // A new process: the catalogue object and the in-memory caches are dropped; the home stays.
  void restartProcess();

  // REST form of a "Wallpaper" record; `updatedAt` in seconds after the virtual wall clock's start.
  static foundation::Value::Dictionary wallpaper(const std::string& id, double order,
                                                 foundation::Value::Dictionary extra = {},
                                                 double updatedAt = 0);
  static foundation::Value::Dictionary promo(const std::string& id, double position);
  static foundation::Value::Dictionary category(const std::string& id, const std::string& name, double order);
  static foundation::Value::Array array(std::vector<foundation::Value::Dictionary> records);
  static foundation::Date wallClock(double secondsAfterStart);

  // Activates these remote-configuration values.
  void setRemote(const foundation::Value::Dictionary& values);
  // Calls of the fake server on one path ("classes/Wallpaper").
  std::vector<parse::FakeServer::Call> calls(const std::string& path) const;
  // Object ids of a list.
  static std::vector<std::string> ids(const tesvane::WallpaperRecords& records);
  std::vector<std::string> currentIds() const;
  // A screen to show popups over.
  static tesvane::DataParseSingleton::Sender screen();

  std::vector<bool> loadedNotifications;  // objects of "ImagesLoadedNotification", in order
  std::unique_ptr<TempHome> home_;
  std::shared_ptr<parse::FakeServer> server_;
  std::shared_ptr<TestCatalogue> catalogue_;

 private:
  foundation::ObserverToken loadedObserver_;
};

}  // namespace testing_support
