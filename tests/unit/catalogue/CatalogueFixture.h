#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CatalogueProcess.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/parse/FakeServer.h"
#include "support/TempHome.h"
#include "support/VirtualClockTest.h"

namespace testing_support {

// A fresh device home, a fake Parse server, remote configuration and defaults cleared, on the virtual clock
// (wall clock 2026-01-15 12:00 UTC), in en_US and GMT.
class CatalogueTest : public VirtualClockTest, protected CatalogueProcess {
 protected:
  static constexpr const char* kServer = "http://parse.test/parse/tesvane-new";

  void SetUp() override;
  void TearDown() override;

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
  // A screen to show popups over.
  static tesvane::DataParseSingleton::Sender screen();

  std::shared_ptr<parse::FakeServer> server_;
};

}  // namespace testing_support
