/*
 * Runs the network-time client against a real UDP responder thread on the loopback interface,
 * while the fixture's virtual clock drives the client's own timers and delivery. putTimestamp and
 * goodAnswer build NTP-format server packets. SntpResponder feeds each received request to a
 * per-test reply function and sends back whatever it returns. clientFor ties a client to a
 * responder's port with a short query timeout and the shared Reporter as delegate. Each test sends
 * one query, advances virtual time with runFor, then checks the stored offset, the validity flag,
 * the report count and, where it matters, how many requests reached the responder.
 */
#include "platform/net/NetworkTime.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "support/VirtualClockTest.h"

namespace {

using Packet = std::vector<std::uint8_t>;

// Writes a 64-bit big-endian NTP timestamp: whole seconds first, then the fraction scaled by 2^32.
// For a fraction of .25 the second word is 0x40000000, written as 40 00 00 00.
void putTimestamp(std::uint8_t* out, double unixSeconds) {
  // Moves the Unix count onto the NTP epoch, so the responder's times are on the scale the client
  // reads.
  double ntp = unixSeconds + 2208988800.0;
  auto s = static_cast<std::uint32_t>(std::floor(ntp));
  auto f = static_cast<std::uint32_t>((ntp - std::floor(ntp)) * 4294967296.0);
  // Shifts of 24, 16, 8 and 0 put the most significant byte first, as network byte order needs.
  for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(s >> (24 - 8 * i));
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<std::uint8_t>(f >> (24 - 8 * i));
}

// A time server on 127.0.0.1 that answers each request with what `reply` makes of it (empty: no answer).
class SntpResponder {
 public:
  using Reply = std::function<Packet(const Packet& request)>;
  explicit SntpResponder(Reply reply) : reply_(std::move(reply)) {
    fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    // The serving thread starts last, after fd_ and port_ are set, because serve reads both.
    thread_ = std::thread([this] { serve(); });
  }
  // Setting stop_ ends serve's loop within one poll period. The join must come before close, so
  // the thread never polls a closed descriptor.
  ~SntpResponder() {
    stop_ = true;
    thread_.join();
    close(fd_);
  }
  int port() const { return port_; }
  int requests() const { return requests_; }

 private:
  void serve() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      // A 20 ms poll timeout lets the loop re-check stop_ regularly instead of blocking in
      // recvfrom.
      if (poll(&p, 1, 20) <= 0) continue;
      std::uint8_t buf[512];
      sockaddr_storage from{};
      socklen_t len = sizeof from;
      ssize_t n = recvfrom(fd_, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
      if (n <= 0) continue;
      // Counted before the reply is built, so a request that gets no answer still shows in
      // requests().
      ++requests_;
      // The reply function runs on this server thread, not the test thread. An empty result drops
      // the request without an answer.
      Packet answer = reply_(Packet(buf, buf + n));
      if (!answer.empty())
        sendto(fd_, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&from), len);
    }
  }
  Reply reply_;
  int fd_ = -1;
  int port_ = 0;
  // Atomics, because serve and the test thread both touch these fields.
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::thread thread_;
};

// A well-formed server answer stating `serverTime` as both receive and transmit time.
Packet goodAnswer(const Packet& request, double serverTime) {
  // 48 bytes is the basic NTP header. The first byte packs leap indicator 0, version 4 and mode 4
  // (server), and stratum 2 marks a synchronised server.
  Packet p(48, 0);
  p[0] = (0 << 6) | (4 << 3) | 4;
  p[1] = 2;
  // Echoes the request's transmit timestamp into the originate field, which is how the client
  // matches an answer to its own query.
  std::memcpy(&p[24], &request[40], 8);
  putTimestamp(&p[32], serverTime);
  putTimestamp(&p[40], serverTime);
  return p;
}

class Reporter : public net::NetworkTimeDelegate {
 public:
  void reportFromDelegate() override {
    ++reports;
    queue = foundation::DispatchQueue::currentLabel();
  }
  int reports = 0;
  std::string queue;
};

class NetworkTimeTest : public testing_support::VirtualClockTest {
 protected:
  // A 0.3 s query timeout keeps an unanswered query well inside the one virtual second each test
  // runs for.
  std::shared_ptr<net::NetworkTime> clientFor(const SntpResponder& responder) {
    auto t = net::NetworkTime::create("127.0.0.1", responder.port());
    t->setQueryTimeout(0.3);
    t->setDelegate(reporter_);
    return t;
  }
  std::shared_ptr<Reporter> reporter_ = std::make_shared<Reporter>();
};

TEST_F(NetworkTimeTest, MeasuresHowFarTheDeviceIsAhead) {
  const double serverTime = 1768478400.0;
  SntpResponder responder([&](const Packet& r) { return goodAnswer(r, serverTime); });
  // The device clock is 100.25 s past the server's. The answer gives serverTime as both receive
  // and transmit time, and the loopback trip is near zero, so the offset comes out as 100.25:
  // positive for a device ahead.
  foundation::RunLoop::setWallClock(serverTime + 100.25);
  auto t = clientFor(responder);
  EXPECT_FALSE(t->hasValidMeasurement());
  t->sendTimeQuery();
  // No report yet: the answer is handled only when the run loop turns.
  EXPECT_EQ(reporter_->reports, 0);
  runFor(1);
  ASSERT_EQ(reporter_->reports, 1);
  EXPECT_EQ(reporter_->queue, "main");
  EXPECT_TRUE(t->hasValidMeasurement());
  EXPECT_NEAR(t->offset(), 100.25, 1e-3);

  // The same client measures again. With the clock 30 s behind, the result is -30.
  foundation::RunLoop::setWallClock(serverTime - 30);
  t->sendTimeQuery();
  runFor(1);
  EXPECT_EQ(reporter_->reports, 2);
  EXPECT_NEAR(t->offset(), -30, 1e-3) << "a device behind has a negative offset";
}

TEST_F(NetworkTimeTest, BadOrMissingAnswersChangeNothing) {
  struct Case {
    const char* name;
    std::function<Packet(const Packet&)> reply;
  };
  const double serverTime = 1768478400.0;
  std::vector<Case> cases = {
      {"no answer", [](const Packet&) { return Packet{}; }},
      {"short",
       [&](const Packet& r) {
         Packet p = goodAnswer(r, serverTime);
         // 40 bytes is shorter than the 48-byte header.
         p.resize(40);
         return p;
       }},
      {"not our request",
       [&](const Packet& r) {
         Packet p = goodAnswer(r, serverTime);
         // Flipping the last originate byte breaks the match with the client's transmit timestamp.
         p[31] ^= 0xff;
         return p;
       }},
      {"unsynchronised server",
       [&](const Packet& r) {
         Packet p = goodAnswer(r, serverTime);
         // Leap indicator 3 marks a server whose clock is not synchronised.
         p[0] = static_cast<std::uint8_t>((3 << 6) | (4 << 3) | 4);
         return p;
       }},
      {"kiss of death",
       [&](const Packet& r) {
         Packet p = goodAnswer(r, serverTime);
         // Stratum 0 is the kiss-of-death code.
         p[1] = 0;
         return p;
       }},
      {"client mode",
       [&](const Packet& r) {
         Packet p = goodAnswer(r, serverTime);
         // Mode 3 is a client packet, not a server answer.
         p[0] = (4 << 3) | 3;
         return p;
       }},
      {"no transmit time",
       [&](const Packet& r) {
         Packet p = goodAnswer(r, serverTime);
         // A zero transmit timestamp leaves nothing to compute an offset from.
         std::memset(&p[40], 0, 8);
         return p;
       }},
  };
  for (const auto& c : cases) {
    SntpResponder responder(c.reply);
    auto t = clientFor(responder);
    // Seeds a valid offset of 7, so each case can show that a rejected or missing answer leaves
    // the earlier measurement untouched.
    t->setMeasurementForTesting(7, true);
    t->sendTimeQuery();
    runFor(1);
    // One request proves the query really went out and was refused on its content.
    EXPECT_EQ(responder.requests(), 1) << c.name;
    // reporter_ is shared by all cases, so it must stay at 0 through the whole loop.
    EXPECT_EQ(reporter_->reports, 0) << c.name;
    EXPECT_TRUE(t->hasValidMeasurement()) << c.name;
    EXPECT_EQ(t->offset(), 7) << c.name;
  }
}

TEST_F(NetworkTimeTest, NothingListeningMeansNoReport) {
  // The test relies on nothing answering on port 9 of the loopback interface, so the query can
  // only time out.
  auto t = net::NetworkTime::create("127.0.0.1", 9);
  t->setQueryTimeout(0.3);
  t->setDelegate(reporter_);
  t->sendTimeQuery();
  runFor(1);
  EXPECT_EQ(reporter_->reports, 0);
  EXPECT_FALSE(t->hasValidMeasurement());
}

TEST_F(NetworkTimeTest, AGoneDelegateIsNotCalled) {
  SntpResponder responder([](const Packet& r) { return goodAnswer(r, 1768478400.0); });
  auto t = clientFor(responder);
  t->sendTimeQuery();
  // Drops the fixture's reference to the delegate while the query is in flight; the measurement
  // must still be stored.
  reporter_.reset();
  runFor(1);
  EXPECT_TRUE(t->hasValidMeasurement());
}

TEST_F(NetworkTimeTest, AnUnreachableAssociationSendsNothing) {
  SntpResponder responder([](const Packet& r) { return goodAnswer(r, 1768478400.0); });
  auto t = clientFor(responder);
  // Marked unreachable, the client must not even send: the responder sees zero requests.
  t->setUnreachableForTesting(true);
  t->sendTimeQuery();
  runFor(1);
  EXPECT_EQ(responder.requests(), 0);
  EXPECT_EQ(reporter_->reports, 0);
}

TEST_F(NetworkTimeTest, TheAssociationMayGoAwayWithAQueryInFlight) {
  SntpResponder responder([](const Packet& r) { return goodAnswer(r, 1768478400.0); });
  // The client shared_ptr is a temporary destroyed at the end of this statement, yet the report is
  // still expected to arrive.
  clientFor(responder)->sendTimeQuery();
  runFor(1);
  EXPECT_EQ(reporter_->reports, 1);
}

}  // namespace
