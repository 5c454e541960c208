#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Semaphore.h"
#include "platform/foundation/Shutdown.h"
#include "platform/foundation/ThreadPool.h"
#include "platform/net/HttpClient.h"

using namespace foundation;

namespace {

// A loopback port that takes connections and never answers.
class SilentServer {
 public:
  SilentServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(fd_, 8);
    socklen_t length = sizeof address;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~SilentServer() { ::close(fd_); }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/never"; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// The process quits while global work is blocked on an answer that only the (stopped) main loop or a silent
// peer would give: every such wait gives up with "shutting down" and the workers can be joined.
class ShutdownTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Shutdown::resetForTesting();
    RunLoop::main().setVirtual(false);
  }
  void TearDown() override {
    Shutdown::resetForTesting();
    RunLoop::main().setVirtual(true);
  }
};

}  // namespace

TEST_F(ShutdownTest, EveryBlockedWaitGivesUpAndTheWorkersEnd) {
  SilentServer silent;
  struct Case {
    const char* name;
    // Blocks on the calling worker; the answer it got.
    std::function<std::string()> wait;
  };
  auto semaphore = std::make_shared<Semaphore>(0);
  const std::vector<Case> cases = {
      {"semaphore wait", [semaphore] { return semaphore->wait() ? "permit" : "shutting down"; }},
      {"semaphore wait with a limit",
       [semaphore] { return semaphore->waitFor(600) ? "permit" : "shutting down or timed out"; }},
      {"main queue sync", [] { return DispatchQueue::main().sync([] {}) ? "ran" : "shutting down"; }},
      {"synchronous request",
       [&silent] {
         net::Request request;
         request.url = silent.url();
         request.timeout = 600;
         auto result = net::HttpClient::shared().sendSync(request);
         return result.error ? result.error->localizedDescription : std::string("answered");
       }},
  };
  const std::vector<std::string> expected = {"shutting down", "shutting down or timed out", "shutting down",
                                             "The app is shutting down."};
  std::vector<std::string> answers(cases.size());
  std::latch started(static_cast<std::ptrdiff_t>(cases.size()));
  auto serial = DispatchQueue::serial("shutdown.serial");
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // One case runs on a serial queue: its drain runs on the pool too.
    auto& queue = i == 0 ? *serial : DispatchQueue::global();
    queue.async([&, i] {
      started.count_down();
      answers[i] = cases[i].wait();
    });
  }
  started.wait();
  ASSERT_TRUE(RunLoop::main().shutDown(5.0)) << "a worker is still blocked";
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(answers[i], expected[i]) << cases[i].name;
}

TEST_F(ShutdownTest, NoQueueTakesWorkOnceShuttingDown) {
  std::atomic<int> ran{0};
  DispatchQueue::main().asyncAfter(0.01, [&] { ++ran; });
  DispatchQueue::main().async([&] { ++ran; });
  ASSERT_TRUE(RunLoop::main().shutDown(5.0));
  DispatchQueue::main().async([&] { ++ran; });
  DispatchQueue::global().async([&] { ++ran; });
  DispatchQueue::serial("late")->async([&] { ++ran; });
  RunLoop::main().runFor(0.05);
  EXPECT_EQ(RunLoop::main().pendingCount(), 0u);
  EXPECT_EQ(ran.load(), 0);
  // A new wait answers at once.
  EXPECT_FALSE(Semaphore(1).wait());
  EXPECT_FALSE(DispatchQueue::global().sync([&] { ++ran; }));
  EXPECT_EQ(ran.load(), 0);
}

TEST_F(ShutdownTest, AVirtualClockWaitGivesUpInsteadOfReportingADeadlock) {
  RunLoop::main().setVirtual(true);
  Semaphore semaphore(0);
  bool answered = true;
  DispatchQueue::main().async([&] {
    Shutdown::begin();
    answered = semaphore.wait();
  });
  RunLoop::main().runUntilIdle();
  EXPECT_FALSE(answered);
}

TEST_F(ShutdownTest, WorkThatHasStartedIsWaitedForAndLaterWorkIsNot) {
  std::vector<std::string> log;
  std::latch inside(1);
  std::atomic<bool> release{false};
  // The main loop runs on this thread; a worker syncs onto it twice.
  std::atomic<int> syncs{0};
  DispatchQueue::global().async([&] {
    DispatchQueue::main().sync([&] {
      inside.count_down();
      while (!release.load()) {
      }
      log.push_back("first sync finished");
    });
    ++syncs;
    if (!DispatchQueue::main().sync([&] { log.push_back("second sync ran"); })) ++syncs;
  });
  std::thread quitter([&] {
    inside.wait();
    Shutdown::begin();
    release = true;
  });
  RunLoop::main().runFor(0.5);
  quitter.join();
  ASSERT_TRUE(RunLoop::main().shutDown(5.0));
  EXPECT_EQ(log, (std::vector<std::string>{"first sync finished"}));
  EXPECT_EQ(syncs.load(), 2);
}

// Work that cannot be woken (a long computation) does not hold the exit: the join gives up and says so.
TEST_F(ShutdownTest, AWorkerStillBusyAfterTheLimitIsReported) {
  std::atomic<bool> release{false};
  std::latch started(1);
  DispatchQueue::global().async([&] {
    started.count_down();
    while (!release.load()) {
    }
  });
  started.wait();
  EXPECT_FALSE(RunLoop::main().shutDown(0.05));
  release = true;
  EXPECT_TRUE(ThreadPool::shared().joinWorkers(5.0));
}
