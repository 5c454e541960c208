#pragma once
#include <memory>
#include <mutex>
#include <string>

#include "platform/net/NetworkTimeDelegate.h"

namespace net {

// An SNTP association with one time server (UDP). `offset` is how far the device clock is ahead of network
// time in seconds (network time = now - offset). A query that gets no (valid) answer changes nothing and
// tells nobody.
class NetworkTime : public std::enable_shared_from_this<NetworkTime> {
 public:
  static std::shared_ptr<NetworkTime> create(std::string host, int port = 123);
  ~NetworkTime();

  void setDelegate(std::weak_ptr<NetworkTimeDelegate> delegate);
  // Asynchronous: one request datagram; the answer (if any) is measured off the main thread and reported on
  // main.
  void sendTimeQuery();
  bool hasValidMeasurement() const;
  double offset() const;

  const std::string& host() const { return host_; }
  int port() const { return port_; }
  // How long one query waits for its answer (default 3 s).
  void setQueryTimeout(double seconds);

  // Test hooks.
  void setMeasurementForTesting(double offset, bool valid);
  void setUnreachableForTesting(bool unreachable);

  NetworkTime(std::string host, int port);

 private:
  struct State;
  std::string host_;
  int port_;
  std::shared_ptr<State> state_;
};

}  // namespace net
