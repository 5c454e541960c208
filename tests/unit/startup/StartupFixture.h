#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/parse/FakeServer.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"
#include "support/VirtualClockTest.h"
#include "unit/catalogue/CatalogueProcess.h"

namespace startup_test {

// A fresh installation on the virtual clock (wall clock 2026-01-15 12:00 UTC, GMT): a fake Parse server
// answering empty classes, a test catalogue, and the push, consent and notification services reset.
class StartupTest : public testing_support::VirtualClockTest, protected testing_support::CatalogueProcess {
 protected:
  static constexpr const char* kServer = "http://parse.test/parse/tesvane-new";

  void SetUp() override;
  void TearDown() override;

  // Fake-server calls on one path ("classes/Wallpaper", "config").
  std::size_t callCount(const std::string& path) const;
  // Puts `count` available records into the cached catalogue (in memory and its snapshot).
  void cacheRecords(std::size_t count);
  // Server date value at `offset` seconds from now.
  static foundation::Value serverDate(double offset);

  std::shared_ptr<parse::FakeServer> server_;
  // The key window's root screen.
  std::shared_ptr<uikit::ViewController> screen_;
  std::shared_ptr<uikit::Window> window_;
};

}  // namespace startup_test
