/*
 * Measures how far the device's wall clock is from a time server's with one SNTP-style exchange
 * over UDP. sendTimeQuery runs measure on a detached thread and posts any result to the main
 * queue, which stores it in the shared State and then tells the delegate. Every accessor and
 * setter goes through State's mutex, so they can be called from any thread. A failed or timed-out
 * query leaves the previous offset and valid flag unchanged.
 */
#include "platform/net/NetworkTime.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <thread>

#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/AddressLookup.h"

namespace net {

namespace {

constexpr double kNtpEpochOffset = 2208988800.0;  // 1900-01-01 to 1970-01-01 in seconds
constexpr std::size_t kPacketSize = 48;

// Writes 32 bits of seconds and 32 of binary fraction, big-endian; e.g. 0.5 gives seconds
// 2208988800 and fraction 0x80000000.
void writeTimestamp(std::uint8_t* out, double unixSeconds) {
  double ntp = unixSeconds + kNtpEpochOffset;
  auto seconds = static_cast<std::uint64_t>(std::floor(ntp));
  auto fraction = static_cast<std::uint64_t>((ntp - std::floor(ntp)) * 4294967296.0);
  std::uint64_t v = ((seconds & 0xffffffffu) << 32) | (fraction & 0xffffffffu);
  for (int i = 7; i >= 0; --i) {
    out[i] = static_cast<std::uint8_t>(v & 0xff);
    v >>= 8;
  }
}

double readTimestamp(const std::uint8_t* in) {
  std::uint32_t seconds = 0, fraction = 0;
  for (int i = 0; i < 4; ++i) seconds = (seconds << 8) | in[i];
  for (int i = 4; i < 8; ++i) fraction = (fraction << 8) | in[i];
  double unix = static_cast<double>(seconds) - kNtpEpochOffset;
  // Era 1 starts in 2036: small second counts are after the wrap.
  if (!(seconds & 0x80000000u)) unix += 4294967296.0;
  return unix + static_cast<double>(fraction) / 4294967296.0;
}

// One request and its answer; the offset (device ahead > 0) or none.
std::optional<double> measure(const std::string& host, int port, double timeout) {
  // One deadline covers the address lookup, the send and every wait for a reply.
  auto start = std::chrono::steady_clock::now();
  auto remaining = [&] {
    return timeout - std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  auto addresses = lookupAddresses(host, port, SOCK_DGRAM, timeout);
  if (!addresses || addresses->empty()) return std::nullopt;
  const SocketAddress& address = addresses->front();
  int fd = socket(address.family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::nullopt;
  std::optional<double> result;
  // Connected, so datagrams from anyone else are not delivered to us.
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address.storage), address.length) == 0) {
    std::uint8_t request[kPacketSize] = {};
    request[0] = (0 << 6) | (4 << 3) | 3;  // no leap warning, version 4, client
    double t1 = foundation::RunLoop::wallClockNow();
    writeTimestamp(request + 40, t1);
    if (send(fd, request, sizeof request, 0) == static_cast<ssize_t>(sizeof request)) {
      while (!result) {
        double left = remaining();
        if (left <= 0) break;
        pollfd p{fd, POLLIN, 0};
        // Rounding up keeps the wait at least 1 ms until the deadline passes; e.g. 0.0004 s left
        // still polls for 1 ms.
        int ready = poll(&p, 1, static_cast<int>(std::ceil(left * 1000)));
        if (ready <= 0) break;
        std::uint8_t reply[512];
        ssize_t n = recv(fd, reply, sizeof reply, 0);
        if (n < 0) break;  // e.g. refused: nothing listens there
        double t4 = foundation::RunLoop::wallClockNow();
        // Short or foreign datagrams are skipped without ending the wait, so a stray packet does
        // not cost the measurement.
        if (n < static_cast<ssize_t>(kPacketSize)) continue;
        int leap = reply[0] >> 6;
        int mode = reply[0] & 7;
        int stratum = reply[1];
        // An answer to this request (our transmit time echoed), from a synchronised server.
        if (mode != 4 || leap == 3 || stratum < 1 || stratum > 15) continue;
        if (std::memcmp(reply + 24, request + 40, 8) != 0) continue;
        static const std::uint8_t zero[8] = {};
        // A reply with a zero transmit time carries no usable server clock.
        if (std::memcmp(reply + 40, zero, 8) == 0) continue;
        double t2 = readTimestamp(reply + 32);
        double t3 = readTimestamp(reply + 40);
        // Half the sum of the two legs cancels a symmetric network delay; e.g. t1=100, t2=102,
        // t3=102, t4=100 gives 2, so the result is -2 (device behind).
        double serverAhead = ((t2 - t1) + (t3 - t4)) / 2;
        if (std::isfinite(serverAhead)) result = -serverAhead;
      }
    }
  }
  close(fd);
  return result;
}

}  // namespace

// Held through a shared_ptr so a query thread can still write here after the NetworkTime is
// destroyed.
struct NetworkTime::State {
  std::mutex mutex;
  double offset = 0;
  bool valid = false;
  bool unreachable = false;
  double timeout = 3.0;
  std::weak_ptr<NetworkTimeDelegate> delegate;
};

std::shared_ptr<NetworkTime> NetworkTime::create(std::string host, int port) {
  return std::make_shared<NetworkTime>(std::move(host), port);
}

NetworkTime::NetworkTime(std::string host, int port)
    : host_(std::move(host)), port_(port), state_(std::make_shared<State>()) {}

NetworkTime::~NetworkTime() = default;

void NetworkTime::setDelegate(std::weak_ptr<NetworkTimeDelegate> delegate) {
  std::lock_guard lock(state_->mutex);
  state_->delegate = std::move(delegate);
}

void NetworkTime::sendTimeQuery() {
  double timeout;
  {
    std::lock_guard lock(state_->mutex);
    // An unreachable server returns before beginExternalWork, so there is no work to end.
    if (state_->unreachable) return;
    timeout = state_->timeout;
  }
  // In flight until the answer (or its absence) is known, so a virtual-clock run waits for it.
  foundation::RunLoop::main().beginExternalWork();
  // Copies of the state pointer, host and port let the thread run without touching `this`.
  std::thread([state = state_, host = host_, port = port_, timeout] {
    std::optional<double> offset = measure(host, port, timeout);
    if (offset) {
      foundation::DispatchQueue::main().async([state, value = *offset] {
        std::shared_ptr<NetworkTimeDelegate> delegate;
        {
          std::lock_guard lock(state->mutex);
          state->offset = value;
          state->valid = true;
          // The delegate is locked while the mutex is held but called after it is released, so the
          // delegate can call offset() without deadlocking on the same mutex.
          delegate = state->delegate.lock();
        }
        if (delegate) delegate->reportFromDelegate();
      });
    }
    // Reached whether or not a measurement came back, so each beginExternalWork gets exactly one
    // end.
    foundation::RunLoop::main().endExternalWork();
  }).detach();
}

bool NetworkTime::hasValidMeasurement() const {
  std::lock_guard lock(state_->mutex);
  return state_->valid;
}

double NetworkTime::offset() const {
  std::lock_guard lock(state_->mutex);
  return state_->offset;
}

void NetworkTime::setQueryTimeout(double seconds) {
  std::lock_guard lock(state_->mutex);
  // Zero or negative values fall back to the 3-second default.
  state_->timeout = seconds > 0 ? seconds : 3.0;
}

void NetworkTime::setMeasurementForTesting(double offset, bool valid) {
  std::lock_guard lock(state_->mutex);
  state_->offset = offset;
  state_->valid = valid;
}

void NetworkTime::setUnreachableForTesting(bool unreachable) {
  std::lock_guard lock(state_->mutex);
  state_->unreachable = unreachable;
}

}  // namespace net
