#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Timer.h"

namespace net {

// An echo probe to one host: a request every `period` seconds on the main run loop, each answered by a reply,
// a time-out after `timeout` seconds, a send failure, an error or an unexpected packet. This device opens no
// raw sockets, so the answers come from a script per host (tests, the driver); an unscripted host cannot be
// probed and `start` answers NO.
class PingProbe : public std::enable_shared_from_this<PingProbe> {
 public:
  enum class Outcome { reply, timeout, sendFailed, error, unexpected };
  struct Event {
    Outcome outcome;
    std::uint16_t sequence;
  };
  using Handler = std::function<void(PingProbe&, const Event&)>;

  static std::shared_ptr<PingProbe> make(std::string host, double timeout, double period, Handler handler);
  ~PingProbe();

  const std::string& host() const { return host_; }
  // NO when the host cannot be probed.
  bool start();
  void stop();
  bool isRunning() const { return timer_ != nullptr; }

  // Test hook: what each request to `host` meets, in order; the last outcome repeats.
  static void scriptForTesting(const std::string& host, std::vector<Outcome> outcomes);
  static void resetForTesting();

 private:
  PingProbe(std::string host, double timeout, double period, Handler handler);
  void send();

  std::string host_;
  double timeout_;
  double period_;
  Handler handler_;
  std::shared_ptr<foundation::Timer> timer_;
  std::uint16_t sequence_ = 0;
};

}  // namespace net
