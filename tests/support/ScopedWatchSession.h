#pragma once
#include <memory>
#include <optional>

#include "platform/watchconnectivity/Session.h"

namespace testing_support {

// A fresh default watch session on a device that supports one, for the life of a test; afterwards the
// device's own answer again and no session left over.
class ScopedWatchSession {
 public:
  ScopedWatchSession() {
    watchconnectivity::Session::setSupportedForTesting(true);
    watchconnectivity::Session::resetForTesting();
    session_ = watchconnectivity::Session::defaultSession();
  }
  ~ScopedWatchSession() {
    watchconnectivity::Session::resetForTesting();
    watchconnectivity::Session::setSupportedForTesting(std::nullopt);
  }
  ScopedWatchSession(const ScopedWatchSession&) = delete;
  ScopedWatchSession& operator=(const ScopedWatchSession&) = delete;

  const std::shared_ptr<watchconnectivity::Session>& session() const { return session_; }

 private:
  std::shared_ptr<watchconnectivity::Session> session_;
};

}  // namespace testing_support
