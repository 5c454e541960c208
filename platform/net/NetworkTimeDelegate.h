#pragma once

namespace net {

// Told on the main queue after each new measurement of a NetworkTime.
class NetworkTimeDelegate {
 public:
  virtual ~NetworkTimeDelegate() = default;
  virtual void reportFromDelegate() = 0;
};

}  // namespace net
