/*
 * Checks the Amplitude client singleton through its recorded lines and its files: nothing goes out
 * before an API key is set, each line carries the user id current when it is logged, the id
 * survives relaunches through a file in the container's Library, a failed write leaves the
 * previous file intact, and values that are not property lists are dropped. TempHome gives every
 * test its own home directory, and the client is reset before and after each test, so neither
 * memory nor disk state carries over.
 */
#include "platform/amplitude/Amplitude.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/foundation/Console.h"
#include "platform/foundation/DeviceHome.h"
#include "platform/foundation/FileManager.h"
#include "support/TempHome.h"
#include "support/VirtualClockTest.h"

namespace {

using amplitude::Amplitude;
using foundation::Value;

class AmplitudeTest : public testing_support::VirtualClockTest {
 protected:
  void SetUp() override {
    VirtualClockTest::SetUp();
    client().resetForTesting();
  }
  void TearDown() override {
    client().resetForTesting();
    VirtualClockTest::TearDown();
  }
  static Amplitude& client() { return Amplitude::instance(); }
  testing_support::TempHome home_;
};

TEST_F(AmplitudeTest, NothingIsSentBeforeInitialisation) {
  // The capture has to exist before the calls so that it catches the warning they log.
  foundation::ConsoleCapture console;
  client().logEvent("sessionStart");
  client().setUserProperties({{"a", 1}});
  EXPECT_TRUE(client().sentLines().empty());
  EXPECT_TRUE(console.contains("before initialisation"));
}

TEST_F(AmplitudeTest, EachLineCarriesTheCurrentUserId) {
  client().initializeApiKey("0123456789abcdef0123456789abcdef");
  client().logEvent("first");
  client().setUserId("user-1");
  client().logEvent("second", Amplitude::Properties{{"wallpapers_seen", 4}});
  auto lines = client().sentLines();
  // setUserId logs its own set_user_id line, so two events give three lines; the event logged
  // before it has a null user_id.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(lines[0].get("user_id").isNull());
  EXPECT_EQ(lines[1].get("type"), Value("set_user_id"));
  EXPECT_EQ(lines[2].get("user_id"), Value("user-1"));
  EXPECT_EQ(lines[2].get("event_type"), Value("second"));
  EXPECT_EQ(lines[2].get("event_properties"), Value(Value::Dictionary{{"wallpapers_seen", 4}}));
  EXPECT_EQ(Amplitude::sinkPath(), home_.path() + "/Analytics/amplitude.jsonl");
}

TEST_F(AmplitudeTest, UserIdIsKeptOnDisk) {
  client().initializeApiKey("0123456789abcdef0123456789abcdef");
  client().setUserId("changed");
  // The next launch reads back what this one stored.
  client().relaunchForTesting();
  EXPECT_EQ(client().userId(), "changed");
  client().setUserId(std::nullopt);
  // Passing nullopt removes the id, and the removal itself persists across a relaunch.
  client().relaunchForTesting();
  EXPECT_FALSE(client().userId()) << "a removed id stays removed";
  client().setUserId("again");

  // A fresh install starts without one.
  client().resetForTesting();
  client().relaunchForTesting();
  EXPECT_FALSE(client().userId());
}

TEST_F(AmplitudeTest, AFailedWriteOfTheUserIdKeepsTheOneStoredBefore) {
  // presetUserId writes the stored file directly, which the following assertion relies on.
  client().presetUserId("kept");
  const auto stored =
      std::filesystem::path(foundation::DeviceHome::containerPath()) / "Library" / "Amplitude" / "user.json";
  ASSERT_TRUE(std::filesystem::is_regular_file(stored));
  // The next write lands on a full disk.
  foundation::FileManager::defaultManager().setWriteLimitForTesting(0);
  foundation::ConsoleCapture console;
  client().setUserId("changed");
  // The limit is lifted right after the failing call so later writes, including those at
  // tear-down, succeed.
  foundation::FileManager::defaultManager().setWriteLimitForTesting(std::nullopt);
  EXPECT_TRUE(console.contains("could not write the user id"));
  // The file is still a regular file holding valid JSON with the old id, so the failed write
  // neither replaced nor truncated it.
  ASSERT_FALSE(std::filesystem::is_symlink(stored));
  std::ifstream in(stored);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto parsed = Value::fromJson(text);
  ASSERT_TRUE(parsed.value);
  EXPECT_EQ(parsed.value->get("user_id"), Value("kept"));
}

TEST_F(AmplitudeTest, PropertiesThatAreNotPropertyListsAreDropped) {
  client().initializeApiKey("0123456789abcdef0123456789abcdef");
  foundation::ConsoleCapture console;
  // A default Value is not a property-list type: only that entry is dropped and its key is logged,
  // while the rest is still sent as one line.
  client().setUserProperties({{"ok", "granted"}, {"bad", Value()}});
  auto lines = client().sentLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].get("user_properties"), Value(Value::Dictionary{{"ok", "granted"}}));
  EXPECT_TRUE(console.contains("bad"));
}

}  // namespace
