#include "platform/foundation/DispatchQueue.h"

#include <condition_variable>
#include <future>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/ThreadPool.h"

namespace foundation {

namespace {
thread_local std::string tCurrentLabel;
}

ThreadPool& ThreadPool::shared() {
  static ThreadPool pool(4);
  return pool;
}

ThreadPool::ThreadPool(unsigned threads) {
  for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { worker(); });
}

ThreadPool::~ThreadPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  cv_.notify_all();
  for (auto& t : threads_) t.join();
}

void ThreadPool::submit(std::string label, std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.emplace_back(std::move(label), std::move(task));
  }
  cv_.notify_one();
}

void ThreadPool::worker() {
  while (true) {
    std::pair<std::string, std::function<void()>> t;
    {
      std::unique_lock lock(mutex_);
      cv_.wait(lock, [&] { return stopping_ || !tasks_.empty(); });
      if (tasks_.empty()) return;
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
      if (loop.isVirtual()) {
        // One FIFO already runs tasks one at a time in order.
        loop.post(std::move(task), label_);
        return;
      }
      {
        std::lock_guard lock(mutex_);
        pending_.push_back(std::move(task));
        if (running_) return;
        running_ = true;
      }
      // Queued work keeps its queue alive: the owner may drop the queue before the work has run.
      std::shared_ptr<DispatchQueue> self = weak_from_this().lock();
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

void DispatchQueue::sync(Task task) {
  RunLoop& loop = RunLoop::main();
  if (kind_ == Kind::Main && loop.isMainThread()) {
    runLabelled(label_, task);
    return;
  }
  if (loop.isVirtual() && loop.isMainThread()) {
    // Everything runs on this thread under the virtual clock.
    runLabelled(label_, task);
    return;
  }
  std::promise<void> done;
  auto f = done.get_future();
  async([&] {
    task();
    done.set_value();
  });
  f.wait();
}

}  // namespace foundation
