/*
 * Tests the main run loop, dispatch queues, timers, semaphores, groups and the notification center
 * under the virtual clock of the VirtualClockTest fixture. In that fixture, runFor and
 * runUntilIdle drive the loop and now() reads the virtual time. Each test posts work, drives the
 * loop, and compares an ordered log or counter against the expected sequence. Several tests bring
 * in real threads: network work in flight, a post from another thread, and an invalidation during
 * a copy. These check that the loop waits for them or hands their work to the main queue. The last
 * test switches to the real clock and restores the virtual one at its end.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/DispatchGroup.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Semaphore.h"
#include "platform/foundation/Timer.h"
#include "support/VirtualClockTest.h"

using namespace foundation;

class RunLoopTest : public testing_support::VirtualClockTest {};

TEST_F(RunLoopTest, DelayedTasksAndTimersFireInTimeOrderWithoutSleeping) {
  std::vector<std::string> log;
  auto& main = DispatchQueue::main();
  main.asyncAfter(2.0, [&] { log.push_back("2.0 first"); });
  main.asyncAfter(0.5, [&] { log.push_back("0.5"); });
  main.asyncAfter(2.0, [&] { log.push_back("2.0 second"); });
  main.async([&] { log.push_back("now"); });
  auto timer = Timer::scheduledTimerWithTimeInterval(
      1.0, true, [&] { log.push_back("tick " + std::to_string(int(now()))); });
  // Within the first second: the immediate item, the 0.5 s item, then the first tick at exactly
  // 1.0. A deadline at the very end of the window still fires.
  runFor(1.0);
  EXPECT_EQ(log, (std::vector<std::string>{"now", "0.5", "tick 1"}));
  // At 3.5: both 2.0 s items run in posting order, then the ticks at 2 and 3.
  runFor(2.5);
  timer->invalidate();
  // Nothing fires after invalidation, yet the clock still moves through the full window.
  runFor(10);
  EXPECT_EQ(
      log, (std::vector<std::string>{"now", "0.5", "tick 1", "2.0 first", "2.0 second", "tick 2", "tick 3"}));
  // 1 + 2.5 + 10 = 13.5.
  EXPECT_DOUBLE_EQ(now(), 13.5);
}

TEST_F(RunLoopTest, ReversedConcurrentWorkRunsInBatchesNewestFirstAndSerialWorkInOrder) {
  // Runs concurrent work newest first within each batch, so the expected log below differs from
  // the posting order.
  RunLoop::main().setConcurrentWorkReversedForTesting(true);
  std::vector<std::string> log;
  auto serial = DispatchQueue::serial("test.serial");
  DispatchQueue::main().async([&] {
    DispatchQueue::global().async([&] {
      log.push_back("global 1");
      DispatchQueue::global().async([&] { log.push_back("global 3, posted by 1"); });
    });
    DispatchQueue::concurrent("test.concurrent")->async([&] { log.push_back("concurrent 2"); });
    serial->async([&] { log.push_back("serial 1"); });
    serial->async([&] { log.push_back("serial 2"); });
    DispatchQueue::main().async([&] { log.push_back("main"); });
  });
  runUntilIdle();
  // Serial items keep their order. Of the concurrent items posted together, concurrent 2 (posted
  // later) runs before global 1. Global 3, posted while global 1 ran, comes last.
  EXPECT_EQ(log, (std::vector<std::string>{"serial 1", "serial 2", "main", "concurrent 2", "global 1",
                                           "global 3, posted by 1"}));
  // Setting the clock virtual again starts a new clock, which clears the reversal, as the message
  // below states.
  RunLoop::main().setVirtual(true);
  log.clear();
  DispatchQueue::global().async([&] { log.push_back("a"); });
  DispatchQueue::global().async([&] { log.push_back("b"); });
  runUntilIdle();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"})) << "a new clock runs global work in order again";
}

TEST_F(RunLoopTest, GlobalWorkIsDeterministicAndLabelled) {
  std::vector<std::string> labels;
  // Each item records the label of the queue it runs on; the background global queue reports
  // "global.background".
  DispatchQueue::global(DispatchQueue::QoS::Background).async([&] {
    labels.push_back(DispatchQueue::currentLabel());
    DispatchQueue::main().async([&] { labels.push_back(DispatchQueue::currentLabel()); });
  });
  auto serial = DispatchQueue::serial("photos");
  serial->async([&] { labels.push_back(DispatchQueue::currentLabel()); });
  runUntilIdle();
  // The hop to main is posted while the global item runs, so it lands after the serial item the
  // test posted beforehand.
  EXPECT_EQ(labels, (std::vector<std::string>{"global.background", "photos", "main"}));
}

TEST_F(RunLoopTest, OneShotTimerFiresOnceAndCanBeFiredEarly) {
  int fired = 0;
  auto t = Timer::scheduledTimerWithTimeInterval(15.0, false, [&] { ++fired; });
  runFor(5);
  // Firing early at 5 s runs the block once and invalidates the one-shot timer, so its 15 s
  // deadline never fires inside the following 20 s.
  t->fire();
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(t->isValid());
  runFor(20);
  EXPECT_EQ(fired, 1);
}

TEST_F(RunLoopTest, RepeatingTimerInvalidatedFromItsOwnBlockStops) {
  int ticks = 0;
  // A block that takes Timer& can invalidate its own timer; here it stops at the third tick.
  auto t = Timer::scheduledTimerWithTimeInterval(1.0, true, [&](Timer& timer) {
    if (++ticks == 3) timer.invalidate();
  });
  std::weak_ptr<Timer> weak = t;
  t.reset();  // the run loop keeps a scheduled timer alive
  runFor(10);
  EXPECT_EQ(ticks, 3);
  EXPECT_TRUE(weak.expired());  // and lets it go once invalidated
}

TEST_F(RunLoopTest, CancelledWorkItemNeverRuns) {
  bool ran = false;
  auto item = DispatchWorkItem::make([&] { ran = true; });
  DispatchQueue::main().asyncAfter(1.0, item);
  // Cancelled before its 1 s deadline, the item is skipped when the deadline comes.
  item->cancel();
  runFor(2);
  EXPECT_FALSE(ran);
}

TEST_F(RunLoopTest, SemaphoreWaitKeepsTheLoopGoingUntilAPermitArrives) {
  Semaphore sem(0);
  bool signalled = false;
  DispatchQueue::main().asyncAfter(3.0, [&] {
    signalled = true;
    sem.signal();
  });
  RunLoop::main().runFor(
      0);  // opens a window of 0 s: the wait must still be satisfiable within a longer window
  // The wait runs inside a main-queue item, so it has to keep the loop turning until the 3 s item
  // signals. Blocking outright would keep that item from ever running.
  DispatchQueue::main().async([&] { sem.wait(); });
  runFor(5);
  EXPECT_TRUE(signalled);
}

TEST_F(RunLoopTest, SemaphoreWaitWithNothingLeftFailsAsDeadlock) {
  // With nothing queued that could signal, the wait can never end. The test expects the process to
  // die with a message containing "deadlock".
  EXPECT_DEATH(
      {
        Semaphore sem(0);
        sem.wait();
      },
      "deadlock");
}

TEST_F(RunLoopTest, GroupNotifiesOnceWhenCountReturnsToZero) {
  DispatchGroup group;
  int notified = 0;
  group.enter();
  group.enter();
  group.notify(DispatchQueue::main(), [&] { ++notified; });
  // One leave of two leaves the count at 1, so no notification yet.
  group.leave();
  runUntilIdle();
  EXPECT_EQ(notified, 0);
  // The count reaches zero and the notify block runs exactly once.
  group.leave();
  runUntilIdle();
  EXPECT_EQ(notified, 1);
  group.notify(DispatchQueue::main(), [&] { ++notified; });  // already zero: scheduled at once
  runUntilIdle();
  EXPECT_EQ(notified, 2);
}

TEST_F(RunLoopTest, NetworkWorkInFlightIsAwaitedBeforeTheClockMoves) {
  std::vector<std::string> log;
  std::promise<void> loopRunning;
  // Registered before the thread starts, so the loop knows from the outset that work is in flight.
  RunLoop::main().beginExternalWork();
  // A transfer on another thread that answers only once the loop is already running (and so must wait for
  // it).
  std::thread io([&, running = loopRunning.get_future()]() mutable {
    running.wait();
    // Queued before endExternalWork, so the answer is already on the main queue when the loop is
    // allowed to move on.
    DispatchQueue::main().async([&] { log.push_back("answer at " + std::to_string(int(now()))); });
    RunLoop::main().endExternalWork();
  });
  // Released from a main-queue item, so the thread posts only once the loop is running.
  DispatchQueue::main().async([&] { loopRunning.set_value(); });
  DispatchQueue::main().asyncAfter(1.0, [&] { log.push_back("timer"); });
  runFor(2);
  io.join();
  // The answer lands at virtual time 0, before the 1 s item: the clock did not advance while the
  // transfer was open.
  EXPECT_EQ(log, (std::vector<std::string>{"answer at 0", "timer"}));
}

TEST_F(RunLoopTest, WallClockFollowsTheVirtualClockAndUserOffset) {
  // Five seconds of virtual time move the wall clock from 1000 to 1005; the user offset of -3600
  // then gives 1005 - 3600 = -2595.
  RunLoop::setWallClock(1000.0);
  runFor(5);
  EXPECT_DOUBLE_EQ(Date::now().timeIntervalSince1970(), 1005.0);
  RunLoop::moveWallClock(-3600);
  EXPECT_DOUBLE_EQ(Date::now().timeIntervalSince1970(), -2595.0);
}

class NotificationCenterTest : public testing_support::VirtualClockTest {};

TEST_F(NotificationCenterTest, DeliveryOrderFiltersAndRemoval) {
  auto& nc = NotificationCenter::defaultCenter();
  std::vector<std::string> log;
  int owner = 0;
  auto t1 = nc.addObserverForName("N", ObjectFilter::any(), NotificationCenter::Queue::Posting,
                                  [&](const Notification& n) { log.push_back("any:" + n.object.string()); });
  nc.addObserver(
      &owner, [&](const Notification&) { log.push_back("owner"); }, "N", ObjectFilter::of(Value("x")));
  nc.postNotificationName("N", "x");
  nc.postNotificationName("N", "y");
  nc.removeObserver(&owner);  // leaves the token observer alone
  nc.postNotificationName("N", "z");
  t1.reset();
  nc.postNotificationName("N", "w");
  // Trace: "x" reaches both observers in registration order, and "y" fails the owner's filter.
  // After &owner is removed, only the token observer sees "z". Resetting the token unsubscribes
  // it, so "w" reaches nobody.
  EXPECT_EQ(log, (std::vector<std::string>{"any:x", "owner", "any:y", "any:z"}));
}

TEST_F(NotificationCenterTest, ObserverRemovedDuringPostIsNotCalledAndAddedOneMissesIt) {
  auto& nc = NotificationCenter::defaultCenter();
  std::vector<std::string> log;
  ObserverToken second, third;
  auto first = nc.addObserverForName(
      "M", ObjectFilter::any(), NotificationCenter::Queue::Posting, [&](const Notification&) {
        log.push_back("first");
        // Removing the not-yet-called second observer during the post keeps it from being called.
        second.reset();
        // An observer added during a post does not receive the post already under way.
        third = nc.addObserverForName("M", ObjectFilter::any(), NotificationCenter::Queue::Posting,
                                      [&](const Notification&) { log.push_back("third"); });
      });
  second = nc.addObserverForName("M", ObjectFilter::any(), NotificationCenter::Queue::Posting,
                                 [&](const Notification&) { log.push_back("second"); });
  nc.postNotificationName("M");
  EXPECT_EQ(log, (std::vector<std::string>{"first"}));
}

TEST_F(NotificationCenterTest, MainQueueObserverHopsToMainFromAnotherThread) {
  auto& nc = NotificationCenter::defaultCenter();
  std::string label;
  auto t = nc.addObserverForName("B", ObjectFilter::any(), NotificationCenter::Queue::Main,
                                 [&](const Notification&) { label = DispatchQueue::currentLabel(); });
  // Posting from another thread calls nothing there; the block waits on the main queue until the
  // loop runs.
  std::thread other([&] { nc.postNotificationName("B"); });
  other.join();
  EXPECT_EQ(label, "");
  runUntilIdle();
  EXPECT_EQ(label, "main");
}

namespace {

// Captured by a timer block. Its copy (made when the main loop ticks the timer) lets another thread
// invalidate the timer in the middle of the copy, then reads the source it is copying from.
struct InvalidatedWhileCopied {
  // State shared by the test, every copy of the probe and the helper thread: armed triggers the
  // helper once, and timer is the one it invalidates.
  struct Shared {
    std::mutex mutex;
    std::condition_variable changed;
    bool invalidated = false;
    std::atomic<bool> armed{false};
    Timer* timer = nullptr;
    std::thread other;
  };
  std::shared_ptr<Shared> shared;
  std::string payload = std::string(64, 'p');

  explicit InvalidatedWhileCopied(std::shared_ptr<Shared> s) : shared(std::move(s)) {}
  // Moves start no thread, so only a copy of the block is probed, such as the one the run loop
  // makes when it ticks.
  InvalidatedWhileCopied(InvalidatedWhileCopied&&) = default;
  // Only shared is taken up front. Payload is read from the source after the wait, so the probe
  // reads a source that another thread may have destroyed in the meantime.
  InvalidatedWhileCopied(const InvalidatedWhileCopied& o) : shared(o.shared) {
    // exchange(false) lets only the first copy after arming start the helper.
    if (shared->armed.exchange(false)) {
      auto s = shared;
      s->other = std::thread([s] {
        s->timer->invalidate();
        std::lock_guard lock(s->mutex);
        s->invalidated = true;
        s->changed.notify_all();
      });
      // A timer that guards its block keeps the other thread out until the copy is done, so this bounded
      // wait runs out; one that does not lets it destroy the block being copied.
      std::unique_lock lock(s->mutex);
      // Bounded at 100 ms, so the copy goes on whether or not the helper got through.
      s->changed.wait_for(lock, std::chrono::milliseconds(100), [&] { return s->invalidated; });
    }
    payload = o.payload;
  }
};

}  // namespace

TEST_F(RunLoopTest, RepeatingTimerInvalidatedFromAnotherThreadWhileTickingKeepsItsBlockIntact) {
  auto shared = std::make_shared<InvalidatedWhileCopied::Shared>();
  int ticks = 0;
  auto timer = Timer::scheduledTimerWithTimeInterval(
      1.0, true, [&ticks, probe = InvalidatedWhileCopied(shared)](Timer&) { ++ticks; });
  // Set only after scheduling, so copies made while the timer was being built do not start the
  // helper.
  shared->timer = timer.get();
  shared->armed = true;
  runFor(1.0);
  // The helper was started during the tick's copy; joining it ensures the invalidation is done
  // before the checks.
  shared->other.join();
  EXPECT_FALSE(timer->isValid());
  runFor(5.0);
  // At most the tick already in flight may run; no later tick does.
  EXPECT_LE(ticks, 1);
}

TEST_F(RunLoopTest, SerialQueueDroppedByItsOwnerStillRunsItsQueuedWorkUnderTheRealClock) {
  // Real clock: the queued work must run on real threads with no loop driving it.
  RunLoop::main().setVirtual(false);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<void> second;
  std::future<void> secondDone = second.get_future();
  auto queue = DispatchQueue::serial("dropped");
  // The first item blocks until released, so both items are still queued when the owner drops the
  // queue.
  queue->async([released] { released.wait(); });
  queue->async([&second] { second.set_value(); });
  queue.reset();
  release.set_value();
  // Blocks until the second item has run, so work still queued on the dropped queue must complete.
  secondDone.get();
  // Restores the virtual clock for the tests that follow.
  RunLoop::main().setVirtual(true);
}
