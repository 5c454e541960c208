#pragma once
#include <sys/socket.h>

#include <optional>
#include <string>
#include <vector>

namespace net {

struct SocketAddress {
  sockaddr_storage storage{};
  socklen_t length = 0;
  int family = 0;
};

// getaddrinfo with a bound: the look-up runs on a thread of its own and the caller waits at most `timeout`
// seconds. None on time-out; an empty list when the name has no address.
std::optional<std::vector<SocketAddress>> lookupAddresses(const std::string& host, int port, int socketType,
                                                          double timeout);

}  // namespace net
