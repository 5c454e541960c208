#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <queue>
#include <string>
#include <thread>
#include <vector>

namespace foundation {

using Task = std::function<void()>;

// The main run loop: a FIFO of tasks plus a heap of delayed tasks, on one of two clocks.
// Real clock: `run()` sleeps on a steady clock and global work runs on a thread pool.
// Virtual clock (tests, `--virtual-time`): `runFor` fires everything in due order without sleeping, and
// global work runs on the main FIFO in posting order, so asynchronous code is deterministic.
class RunLoop {
 public:
  static RunLoop& main();

  // Test hook: switch clocks. Resets the queues; the virtual clock starts at 0 with the given wall time.
  void setVirtual(bool virtualClock, double wallClockStart = 1768478400.0 /* 2026-01-15 12:00 UTC */);
  bool isVirtual() const { return virtual_; }

  // Seconds on the run-loop clock (monotonic).
  double now() const;
  // The device wall clock in seconds since 1970: the run-loop clock plus the user's offset.
  static double wallClockNow();
  // Test hooks: the user sets the device clock (only the offset changes).
  static void setWallClock(double secondsSince1970);
  static void moveWallClock(double seconds);

  // Thread-safe scheduling; dropped once the process shuts down. `label` names the logical queue the task
  // runs on (see DispatchQueue::currentLabel).
  void post(Task task, std::string label = "main");
  // Work of a global or concurrent queue under the virtual clock: queued like `post`, unless reversed below.
  void postConcurrent(Task task, std::string label);
  // Test hook (virtual clock): global and concurrent work waits until nothing else is ready; then all that
  // waited runs as one batch, newest first, as a pool may run it, so code that relies on the order of such
  // work shows it. Cleared by setVirtual.
  void setConcurrentWorkReversedForTesting(bool reversed);
  std::uint64_t postAfter(double seconds, Task task, std::string label = "main");
  // A cancelled delayed task never runs.
  void cancel(std::uint64_t id);

  // Real clock: runs until `stop()`, which also ends a runFor early on either clock (what is due at that
  // moment still runs).
  void run();
  void stop();
  // The orderly end of the process: no queue takes new work from now on, every blocked wait gives up (see
  // Shutdown), queued and delayed tasks are dropped unrun, and the global queues' workers are joined. False
  // when a worker was still busy after `seconds`: the caller must then leave without static destructors.
  bool shutDown(double seconds);
  // Runs what is due up to now + seconds (virtual: advancing the clock; real: sleeping). While network work
  // is in flight the virtual clock waits for it in real time (bounded) before moving on.
  void runFor(double seconds);
  // Runs what is due now without advancing the clock.
  void runUntilIdle();
  // Virtual clock: runs one unit of progress (a task, an arriving completion, or the next due timer inside
  // the current window). False when nothing can progress. Used by blocking waits so they cannot hang a test.
  bool runOnce();

  bool isMainThread() const;
  // Virtual mode: the current thread becomes the main thread (the test thread).
  void adoptCurrentThreadAsMain();

  // Work outside the loop (network transfers) that will post a completion; virtual runs wait for it.
  void beginExternalWork();
  void endExternalWork();

  // Called after each task on the main thread (the UI layout pass).
  void setAfterTaskHook(Task hook);

  // Number of queued tasks and pending delayed tasks (tests).
  std::size_t pendingCount() const;

 private:
  RunLoop();
  struct Delayed {
    double due;
    std::uint64_t seq;
    std::uint64_t id;
    Task task;
    std::string label;
    bool operator>(const Delayed& o) const { return due != o.due ? due > o.due : seq > o.seq; }
  };
  struct Ready {
    Task task;
    std::string label;
  };
  void runTask(Ready& r);
  bool popReady(Ready& out);
  bool popDue(double upTo, Ready& out, double* dueOut);

  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<Ready> ready_;
  bool reverseConcurrent_ = false;
  std::vector<Ready> heldConcurrent_;
  std::priority_queue<Delayed, std::vector<Delayed>, std::greater<Delayed>> delayed_;
  std::vector<std::uint64_t> cancelled_;
  std::uint64_t seq_ = 0;
  std::uint64_t nextId_ = 1;
  bool virtual_ = false;
  double virtualNow_ = 0;
  double windowEnd_ = 0;
  bool stop_ = false;
  int external_ = 0;
  std::thread::id mainThread_;
  Task afterTask_;
  double realStart_ = 0;
};

}  // namespace foundation
