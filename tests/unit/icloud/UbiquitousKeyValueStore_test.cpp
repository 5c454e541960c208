/*
 * Exercises the key-value store against a virtual clock and a temporary device home: local writes
 * and reads, persistence across executables, the account switch for synchronize, external and
 * initial-sync changes, and the size and key-count limits. The fixture resets the shared store
 * before and after each test. It also subscribes to the store's external-change notification and
 * records each delivery's reason, changed keys and running queue in received_. Deliveries are
 * asynchronous, so tests drive the clock with runFor or runUntilIdle before asserting on
 * received_.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/foundation/Console.h"
#include "platform/foundation/DeviceHome.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/icloud/UbiquitousKeyValueStore.h"
#include "support/TempHome.h"
#include "support/VirtualClockTest.h"

using foundation::Value;
using icloud::UbiquitousKeyValueStore;

namespace {

// One delivery of the change notification as the observer saw it; reason stays -1 only until the
// callback fills it in.
struct Received {
  int reason = -1;
  std::vector<std::string> keys;
  std::string queue;
};

class UbiquitousKeyValueStoreTest : public testing_support::VirtualClockTest {
 protected:
  void SetUp() override {
    VirtualClockTest::SetUp();
    UbiquitousKeyValueStore::resetForTesting();
    // The observer accepts only notifications whose object is the shared store, and it runs on the
    // posting queue, so the recorded queue is the one the store posted on.
    token_ = foundation::NotificationCenter::defaultCenter().addObserverForName(
        icloud::kUbiquitousKeyValueStoreDidChangeExternallyNotification,
        foundation::ObjectFilter::of(&store()), foundation::NotificationCenter::Queue::Posting,
        [this](const foundation::Notification& n) {
          Received r;
          r.reason = static_cast<int>(
              n.userInfo.get(icloud::kUbiquitousKeyValueStoreChangeReasonKey).integerValue());
          Value keys = n.userInfo.get(icloud::kUbiquitousKeyValueStoreChangedKeysKey);
          for (const auto& k : keys.array()) r.keys.push_back(k.string());
          // Tests compare this label with "main" to check where the store announces changes.
          r.queue = foundation::DispatchQueue::currentLabel();
          received_.push_back(r);
        });
  }
  void TearDown() override {
    // Releasing the token ends the observation before the store is reset, so nothing posted during
    // teardown reaches received_.
    token_.reset();
    UbiquitousKeyValueStore::resetForTesting();
    VirtualClockTest::TearDown();
  }
  static UbiquitousKeyValueStore& store() { return UbiquitousKeyValueStore::defaultStore(); }

  testing_support::TempHome home_;
  foundation::ObserverToken token_;
  std::vector<Received> received_;
};

}  // namespace

TEST_F(UbiquitousKeyValueStoreTest, OwnWritesAreVisibleAtOnceAndPersistForEveryExecutable) {
  // The setters take the value first and the key second.
  EXPECT_TRUE(store().setString("user-1", "LoggerOldKey2"));
  EXPECT_TRUE(store().setObject(Value(Value::Array{Value("a"), Value("b")}), "favorite"));
  EXPECT_TRUE(store().setBool(true, "flag"));
  EXPECT_EQ(store().stringForKey("LoggerOldKey2"), "user-1");
  EXPECT_EQ(store().arrayForKey("favorite")->size(), 2u);
  EXPECT_EQ(store().longLongForKey("flag"), 1);
  // stringForKey gives nothing for an array value, while the bool under flag reads back as 1
  // through longLongForKey.
  EXPECT_FALSE(store().stringForKey("favorite").has_value());
  store().removeObjectForKey("flag");
  EXPECT_FALSE(store().objectForKey("flag").has_value());

  // Another executable of the same device home (the widget) reads the same store.
  foundation::DeviceHome::configure(home_.path(), "com.tesvane.widget");
  // After the home is reconfigured for the widget, a reset makes defaultStore reopen, so the value
  // read next must come from the sqlite file on disk.
  UbiquitousKeyValueStore::resetForTesting();
  EXPECT_TRUE(std::filesystem::exists(foundation::DeviceHome::iCloudPath() + "/KeyValueStore.sqlite"));
  EXPECT_EQ(store().stringForKey("LoggerOldKey2"), "user-1");
  EXPECT_TRUE(received_.empty());  // own writes are not external changes
}

TEST_F(UbiquitousKeyValueStoreTest, SynchronizeFailsWithoutAnAccount) {
  // The account starts out available, so synchronize succeeds. Without an account it fails, but
  // local writes still land.
  EXPECT_TRUE(store().synchronize());
  store().setAccountAvailable(false);
  EXPECT_FALSE(store().synchronize());
  EXPECT_TRUE(store().setString("kept locally", "k"));
  EXPECT_EQ(store().stringForKey("k"), "kept locally");
  store().setAccountAvailable(true);
  EXPECT_TRUE(store().synchronize());
}

TEST_F(UbiquitousKeyValueStoreTest, ExternalChangeWritesThenNotifiesOnMain) {
  store().setString("old", "gone");
  std::optional<Value> seenDuringNotification;
  foundation::NotificationCenter::defaultCenter().addObserver(
      this,
      [&](const foundation::Notification&) { seenDuringNotification = store().objectForKey("favorite"); },
      icloud::kUbiquitousKeyValueStoreDidChangeExternallyNotification);

  // A key paired with nullopt is removed as part of the change.
  store().simulateExternalChange(icloud::ServerChange,
                                 {{"favorite", Value(Value::Array{Value("w1")})}, {"gone", std::nullopt}});
  EXPECT_EQ(store().arrayForKey("favorite")->size(), 1u);
  EXPECT_FALSE(store().objectForKey("gone").has_value());
  EXPECT_TRUE(received_.empty());  // announced on a later turn of the main loop
  runUntilIdle();
  foundation::NotificationCenter::defaultCenter().removeObserver(this);
  ASSERT_EQ(received_.size(), 1u);
  EXPECT_EQ(received_[0].reason, icloud::ServerChange);
  EXPECT_EQ(received_[0].keys, (std::vector<std::string>{"favorite", "gone"}));
  EXPECT_EQ(received_[0].queue, "main");
  // The second observer already saw favorite while handling the notification, so the store applies
  // the change before announcing it.
  EXPECT_TRUE(seenDuringNotification.has_value());
}

TEST_F(UbiquitousKeyValueStoreTest, InitialSyncArrivesAfterItsDelayOnlyWithAnAccount) {
  // With a 10-second delay, nothing is visible at 9.9 seconds; the value and the notification
  // arrive together once the clock reaches 10.
  store().scheduleInitialSync(10, {{"LoggerOldKey2", Value("from-cloud")}});
  runFor(9.9);
  EXPECT_TRUE(received_.empty());
  EXPECT_FALSE(store().objectForKey("LoggerOldKey2").has_value());
  runFor(0.1);
  ASSERT_EQ(received_.size(), 1u);
  EXPECT_EQ(received_[0].reason, icloud::InitialSyncChange);
  EXPECT_EQ(store().stringForKey("LoggerOldKey2"), "from-cloud");

  // Without an account, a scheduled initial sync delivers nothing, so received_ still holds only
  // the first entry.
  store().setAccountAvailable(false);
  store().scheduleInitialSync(1, {{"x", Value(1)}});
  runFor(2);
  EXPECT_EQ(received_.size(), 1u);

  store().setAccountAvailable(true);
  store().scheduleInitialSync(1, {{"x", Value(1)}});
  // Resetting the store drops a sync that is still pending, so neither a notification nor key x
  // arrives afterwards.
  UbiquitousKeyValueStore::resetForTesting();
  runFor(2);
  EXPECT_EQ(received_.size(), 1u);
  EXPECT_FALSE(store().objectForKey("x").has_value());
}

TEST_F(UbiquitousKeyValueStoreTest, WritesOverTheLimitsAreRefused) {
  foundation::ConsoleCapture console;
  // An array that contains a null Value is refused as not a property list, and the refusal is
  // logged.
  EXPECT_FALSE(store().setObject(Value(Value::Array{Value()}), "null inside"));
  EXPECT_TRUE(console.contains("not a property list"));

  // Each 600 KB string fits on its own, but a second one would bring the total to 1200 KB, which
  // is more than 1 MB.
  const std::string big(600 * 1024, 'x');
  EXPECT_TRUE(store().setString(big, "first"));
  EXPECT_FALSE(store().setString(big, "second"));
  EXPECT_TRUE(console.contains("refused key 'second': the store would hold more than 1 MB"));
  EXPECT_FALSE(store().objectForKey("second").has_value());
  EXPECT_TRUE(store().setString(big + "y", "first"));  // replacing a value counts only the new one
  // A value of exactly 1024 * 1024 bytes is refused, and the log names the per-value limit rather
  // than the total.
  EXPECT_FALSE(store().setString(std::string(1024 * 1024, 'z'), "huge"));
  EXPECT_TRUE(console.contains("refused key 'huge': the value is larger than 1 MB"));
  store().removeObjectForKey("first");
  EXPECT_TRUE(store().setString(big, "second"));
  store().removeObjectForKey("second");

  // Fills exactly kMaximumKeyCount keys, k0 upward, so the next new key is one too many.
  for (std::size_t i = 0; i < UbiquitousKeyValueStore::kMaximumKeyCount; ++i)
    ASSERT_TRUE(store().setLongLong(static_cast<std::int64_t>(i), "k" + std::to_string(i)));
  EXPECT_FALSE(store().setBool(true, "one too many"));
  EXPECT_TRUE(console.contains("more than 1024 keys"));
  EXPECT_TRUE(store().setLongLong(-1, "k0"));  // an existing key may still change
  // The refused key left no trace: the count stays at the maximum and the byte total within its
  // limit.
  EXPECT_EQ(store().dictionaryRepresentation().size(), UbiquitousKeyValueStore::kMaximumKeyCount);
  EXPECT_LE(store().totalBytes(), UbiquitousKeyValueStore::kMaximumTotalBytes);
}
