/*
 * Tests DispatchQueue::once, which runs a block at most once per string token and records tokens,
 * in the order of first use, in a process-wide list. The cases cover repeated tokens, calls nested
 * inside a running block, many threads racing on one token, lookups while the list grows, and a
 * second token that must wait for a block running on another thread. Tokens are reset before and
 * after each test because the list outlives the tests.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

#include "catalogue/DispatchQueue+Once.h"

namespace {

using tesvane::DispatchQueue;

class DispatchQueueOnceTest : public ::testing::Test {
 protected:
  void SetUp() override { DispatchQueue::resetOnceTokensForTesting(); }
  void TearDown() override { DispatchQueue::resetOnceTokensForTesting(); }
};

TEST_F(DispatchQueueOnceTest, EachTokenRunsItsBlockOnce) {
  std::vector<std::string> ran;
  // Repeated tokens are skipped, so five calls run three blocks, and the recorded list matches the
  // order of first use.
  for (const char* token : {"wallIntert", "kKeyPush", "wallIntert", "watchStart", "kKeyPush"}) {
    DispatchQueue::once(token, [&] { ran.push_back(token); });
  }
  EXPECT_EQ(ran, (std::vector<std::string>{"wallIntert", "kKeyPush", "watchStart"}));
  EXPECT_EQ(DispatchQueue::onceTokens(), ran);
  EXPECT_TRUE(DispatchQueue::hasOnceToken("kKeyPush"));
  EXPECT_FALSE(DispatchQueue::hasOnceToken("k.update.tratata"));
}

TEST_F(DispatchQueueOnceTest, NestedCalls) {
  std::vector<std::string> ran;
  DispatchQueue::once("outer", [&] {
    ran.push_back("outer");
    // The token is already marked while its own block runs, so the nested call on the same thread
    // neither re-runs nor waits; a new token nested inside runs at once.
    DispatchQueue::once("outer", [&] { ran.push_back("outer again"); });
    DispatchQueue::once("inner", [&] { ran.push_back("inner"); });
  });
  EXPECT_EQ(ran, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(DispatchQueueOnceTest, ConcurrentCallersWithOneTokenRunTheBlockOnce) {
  constexpr int kThreads = 8;
  std::atomic<int> runs{0};
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&] {
      // The latch releases all eight threads together, so their 800 calls contend from the start.
      start.arrive_and_wait();
      for (int round = 0; round < 100; ++round) DispatchQueue::once("k.update.tratata", [&] { ++runs; });
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(runs.load(), 1);
}

TEST_F(DispatchQueueOnceTest, MembershipIsSafeWhileTokensAreRecorded) {
  // The list grows (and moves in memory) while readers search it: without the lock a reader walks freed
  // memory, which the sanitizers report.
  constexpr int kTokens = 4000;
  constexpr int kReaders = 4;
  std::atomic<bool> writing{true};
  std::latch start(kReaders + 1);
  std::vector<std::thread> readers;
  for (int r = 0; r < kReaders; ++r) {
    readers.emplace_back([&] {
      start.arrive_and_wait();
      while (writing.load()) {
        DispatchQueue::hasOnceToken("never recorded");
        DispatchQueue::hasOnceToken("token 0");
      }
    });
  }
  std::thread writer([&] {
    start.arrive_and_wait();
    // Each new token adds one entry, so the final list holds exactly 4000.
    for (int i = 0; i < kTokens; ++i) DispatchQueue::once("token " + std::to_string(i), [] {});
    writing = false;
  });
  writer.join();
  for (auto& t : readers) t.join();
  EXPECT_EQ(DispatchQueue::onceTokens().size(), static_cast<std::size_t>(kTokens));
  EXPECT_TRUE(DispatchQueue::hasOnceToken("token 0"));
  EXPECT_FALSE(DispatchQueue::hasOnceToken("never recorded"));
}

TEST_F(DispatchQueueOnceTest, AnotherTokenWaitsUntilTheRunningBlockReturns) {
  std::latch blockStarted(1);
  std::atomic<bool> firstDone{false};
  std::atomic<bool> secondSawFirstDone{false};
  std::thread first([&] {
    DispatchQueue::once("first", [&] {
      blockStarted.count_down();
      // Give the second caller every chance to get in while this block runs.
      for (int i = 0; i < 1000; ++i) std::this_thread::yield();
      firstDone = true;
    });
  });
  // The second thread starts only once the first block is running, so its block reading firstDone
  // as true shows that it waited for that block to return.
  blockStarted.wait();
  std::thread second([&] { DispatchQueue::once("second", [&] { secondSawFirstDone = firstDone.load(); }); });
  first.join();
  second.join();
  EXPECT_TRUE(secondSawFirstDone.load());
}

}  // namespace
