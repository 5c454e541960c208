// The menu's seeding routine against the local server: the counter tables are the server's to write, so a
// client's seeding is refused at its first row, stops there and leaves the tables as they were.
#include <gtest/gtest.h>

#include "CatalogueServer.h"
#include "menu/CategoriesViewController.h"
#include "platform/foundation/Console.h"

namespace testing_support {
namespace {

using foundation::Value;

class SeedingServerTest : public CatalogueServerTest {};

TEST_F(SeedingServerTest, AClientsSeedingIsRefusedAtItsFirstRowAndStops) {
  createCatalogue();
  sync();
  ASSERT_FALSE(catalogue_->allWallpapers()->empty());
  const std::string first = catalogue_->allWallpapers()->front()->objectId();
  const auto rowsBefore = admin("GET", "classes/Saves3?count=1&limit=0");
  ASSERT_TRUE(rowsBefore);

  foundation::ConsoleCapture console;
  auto page = std::make_shared<tesvane::CategoriesViewController>();
  page->tratata();
  ASSERT_TRUE(waitUntil([&] { return console.contains("___ seeding stopped"); }, 30));
  runFor(2);
  EXPECT_TRUE(console.contains("__ create 0"));
  EXPECT_FALSE(console.contains("___ successSave"));
  EXPECT_EQ(page->count(), 0);

  const auto rowsAfter = admin("GET", "classes/Saves3?count=1&limit=0");
  ASSERT_TRUE(rowsAfter);
  EXPECT_EQ(rowsAfter->get("count"), rowsBefore->get("count"));
  const auto wallpaper = admin("GET", "classes/Wallpaper/" + first);
  ASSERT_TRUE(wallpaper);
  EXPECT_FALSE(wallpaper->find("saves"));
}

}  // namespace
}  // namespace testing_support
