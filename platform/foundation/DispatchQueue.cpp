/*
 * Implements the dispatch queues on top of the main run loop and a lazily started thread pool.
 * async picks a route by kind: main posts to the run loop; global and concurrent go to the pool
 * or, under a virtual clock, to the loop's concurrent list; serial queues keep their own pending
 * list, drained by one pool task at a time. Every task runs through runLabelled, so currentLabel
 * reports the queue of the task running on that thread.
 */
#include "platform/foundation/DispatchQueue.h"

#include <chrono>
#include <condition_variable>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Shutdown.h"
#include "platform/foundation/ThreadPool.h"

namespace foundation {

namespace {
thread_local std::string tCurrentLabel;
}

ThreadPool& ThreadPool::shared() {
  static ThreadPool pool(4);
  return pool;
}

ThreadPool::ThreadPool(unsigned threads) : size_(threads) {}

ThreadPool::~ThreadPool() {
  // Workers blocked on answers that will never come must give up before they can be joined.
  Shutdown::begin();
  // Workers that do not finish within five seconds are detached rather than joined.
  if (!joinWorkers(5.0)) {
    std::lock_guard lock(mutex_);
    for (auto& t : threads_) t.detach();
  }
}

void ThreadPool::submit(std::string label, std::function<void()> task) {
  if (Shutdown::inProgress()) return;
  {
    std::lock_guard lock(mutex_);
    // An empty thread list means the pool never started or was already joined, so it is started
    // again with stopping cleared.
    if (threads_.empty()) {
      stopping_ = false;
      running_ = size_;
      for (unsigned i = 0; i < size_; ++i) threads_.emplace_back([this] { worker(); });
    }
    tasks_.emplace_back(std::move(label), std::move(task));
  }
  cv_.notify_one();
}

bool ThreadPool::joinWorkers(double seconds) {
  std::unique_lock lock(mutex_);
  stopping_ = true;
  cv_.notify_all();
  // Workers exit only once the task list is empty, so queued tasks still run before the join
  // counts as done.
  if (!finished_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return running_ == 0; })) {
    return false;
  }
  std::vector<std::thread> threads;
  // Emptying threads_ lets a later submit start new workers.
  threads.swap(threads_);
  lock.unlock();
  for (auto& t : threads) t.join();
  return true;
}

void ThreadPool::worker() {
  while (true) {
    std::pair<std::string, std::function<void()>> t;
    {
      std::unique_lock lock(mutex_);
      cv_.wait(lock, [&] { return stopping_ || !tasks_.empty(); });
      if (tasks_.empty()) {
        --running_;
        finished_.notify_all();
        return;
      }
      t = std::move(tasks_.front());
      tasks_.pop_front();
    }
    DispatchQueue::runLabelled(t.first, t.second);
  }
}

DispatchQueue::DispatchQueue(Kind kind, std::string label) : kind_(kind), label_(std::move(label)) {}

DispatchQueue& DispatchQueue::main() {
  static DispatchQueue q(Kind::Main, "main");
  return q;
}

DispatchQueue& DispatchQueue::global(QoS qos) {
  static DispatchQueue def(Kind::Global, "global.default");
  static DispatchQueue bg(Kind::Global, "global.background");
  static DispatchQueue ui(Kind::Global, "global.userInitiated");
  static DispatchQueue util(Kind::Global, "global.utility");
  switch (qos) {
    case QoS::Background:
      return bg;
    case QoS::UserInitiated:
      return ui;
    case QoS::Utility:
      return util;
    default:
      return def;
  }
}

std::shared_ptr<DispatchQueue> DispatchQueue::serial(std::string label) {
  return std::make_shared<DispatchQueue>(Kind::Serial, std::move(label));
}

std::shared_ptr<DispatchQueue> DispatchQueue::concurrent(std::string label) {
  return std::make_shared<DispatchQueue>(Kind::Concurrent, std::move(label));
}

std::string DispatchQueue::currentLabel() { return tCurrentLabel; }

void DispatchQueue::runLabelled(const std::string& label, Task& task) {
  // The outer label is saved and restored, so a task run inline inside another, as sync does,
  // leaves the outer label in place.
  std::string saved = std::move(tCurrentLabel);
  tCurrentLabel = label;
  if (task) task();
  tCurrentLabel = std::move(saved);
}

void DispatchQueue::async(Task task) {
  RunLoop& loop = RunLoop::main();
  switch (kind_) {
    case Kind::Main:
      loop.post(std::move(task), label_);
      return;
    case Kind::Global:
    case Kind::Concurrent:
      if (loop.isVirtual()) {
        loop.postConcurrent(std::move(task), label_);
      } else {
        ThreadPool::shared().submit(label_, std::move(task));
      }
      return;
    case Kind::Serial: {
      if (Shutdown::inProgress()) return;
      if (loop.isVirtual()) {
        // One FIFO already runs tasks one at a time in order.
        loop.post(std::move(task), label_);
        return;
      }
      {
        std::lock_guard lock(mutex_);
        pending_.push_back(std::move(task));
        // Only the first task into an idle queue submits a drain; later ones just join pending_
        // and are picked up by the drain already running.
        if (running_) return;
        running_ = true;
      }
      // Queued work keeps its queue alive: the owner may drop the queue before the work has run.
      std::shared_ptr<DispatchQueue> self = weak_from_this().lock();
      // Because the pool runs this drain under the queue's label, each drained task reports this
      // queue's label.
      ThreadPool::shared().submit(label_, [this, self] { drainSerial(); });
      return;
    }
  }
}

void DispatchQueue::drainSerial() {
  while (true) {
    Task t;
    {
      std::lock_guard lock(mutex_);
      if (pending_.empty()) {
        // Cleared under the same lock that async appends under, so a task added just as the drain
        // empties is either seen here or starts a new drain.
        running_ = false;
        return;
      }
      t = std::move(pending_.front());
      pending_.pop_front();
    }
    t();
  }
}

void DispatchQueue::asyncAfter(double seconds, Task task) {
  // Main, and non-serial queues under the virtual clock, wait on the run loop's timer directly;
  // the rest wait there and then go through async, so a serial queue runs the task in order with
  // its other work.
  if (kind_ == Kind::Main || (RunLoop::main().isVirtual() && kind_ != Kind::Serial)) {
    RunLoop::main().postAfter(seconds, std::move(task), label_);
    return;
  }
  // Serial and concurrent queues are shared objects; keep this one alive until the task is handed over.
  std::shared_ptr<DispatchQueue> self = weak_from_this().lock();
  DispatchQueue* raw = this;
  RunLoop::main().postAfter(seconds,
                            [self, raw, t = std::move(task)]() mutable { raw->async(std::move(t)); });
}

void DispatchQueue::asyncAfter(double seconds, std::shared_ptr<DispatchWorkItem> item) {
  asyncAfter(seconds, [item] { item->perform(); });
}

void DispatchQueue::async(std::shared_ptr<DispatchWorkItem> item) {
  async([item] { item->perform(); });
}

bool DispatchQueue::sync(Task task) {
  RunLoop& loop = RunLoop::main();
  // The main queue on the main thread runs inline, since waiting there would block the loop that
  // must run it.
  if (kind_ == Kind::Main && loop.isMainThread()) {
    runLabelled(label_, task);
    return true;
  }
  if (loop.isVirtual() && loop.isMainThread()) {
    // Everything runs on this thread under the virtual clock.
    runLabelled(label_, task);
    return true;
  }
  // Shared with the posted work: a wait that gives up at shutdown leaves it behind, and it must then not run.
  struct State {
    std::mutex mutex;
    std::condition_variable cv;
    Task task;
    bool started = false;
    bool done = false;
    bool abandoned = false;
  };
  auto state = std::make_shared<State>();
  state->task = std::move(task);
  async([state] {
    {
      std::lock_guard lock(state->mutex);
      // started and abandoned are set under one lock, so either the task begins and the caller
      // waits for it, or the caller has given up and the task never runs.
      if (state->abandoned) return;
      state->started = true;
    }
    state->task();
    {
      std::lock_guard lock(state->mutex);
      state->done = true;
    }
    state->cv.notify_all();
  });
  Shutdown::Watch watch(state->mutex, state->cv);
  std::unique_lock lock(state->mutex);
  // Work that has started is waited for: it may use what the caller's stack holds.
  state->cv.wait(lock, [&] { return state->done || (Shutdown::inProgress() && !state->started); });
  if (!state->done) state->abandoned = true;
  return state->done;
}

}  // namespace foundation
