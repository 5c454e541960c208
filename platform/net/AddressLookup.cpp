/*
 * Resolves a host name with getaddrinfo on a detached thread while the caller waits on a condition
 * variable for at most the timeout. The worker and the waiter share one heap block through a
 * shared_ptr, so a worker that finishes after the caller has returned still writes into valid
 * memory. A shutdown in progress also ends the wait early, with no result.
 */
#include "platform/net/AddressLookup.h"

#include <netdb.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/foundation/Shutdown.h"

namespace net {

std::optional<std::vector<SocketAddress>> lookupAddresses(const std::string& host, int port, int socketType,
                                                          double timeout) {
  struct Shared {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    std::vector<SocketAddress> addresses;
  };
  // The state is on the heap and reference-counted because the detached thread may outlive this
  // call.
  auto shared = std::make_shared<Shared>();
  // Detached: a look-up that outlives its caller finishes into the shared state and is dropped.
  std::thread([shared, host, port, socketType] {
    addrinfo hints{};
    // AF_UNSPEC returns both IPv4 and IPv6 entries; socketType narrows each to one socket kind.
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = socketType;
    addrinfo* list = nullptr;
    std::vector<SocketAddress> found;
    std::string service = std::to_string(port);
    // When getaddrinfo fails, found stays empty, and the caller receives an empty list rather than
    // none.
    if (getaddrinfo(host.c_str(), service.c_str(), &hints, &list) == 0) {
      for (addrinfo* a = list; a; a = a->ai_next) {
        // An entry that would not fit in sockaddr_storage is skipped, so the memcpy stays within
        // bounds.
        if (a->ai_addrlen > sizeof(sockaddr_storage)) continue;
        SocketAddress s;
        std::memcpy(&s.storage, a->ai_addr, a->ai_addrlen);
        s.length = a->ai_addrlen;
        s.family = a->ai_family;
        found.push_back(s);
      }
      freeaddrinfo(list);
    }
    {
      std::lock_guard lock(shared->mutex);
      shared->addresses = std::move(found);
      shared->done = true;
    }
    shared->cv.notify_all();
  }).detach();
  foundation::Shutdown::Watch watch(shared->mutex, shared->cv);
  std::unique_lock lock(shared->mutex);
  // A negative timeout is clamped to zero, which checks the predicate once and then returns.
  shared->cv.wait_for(lock, std::chrono::duration<double>(std::max(0.0, timeout)),
                      [&] { return shared->done || foundation::Shutdown::inProgress(); });
  // A time-out or shutdown gives none, even if the worker finishes a moment later.
  if (!shared->done) return std::nullopt;
  return shared->addresses;
}

}  // namespace net
