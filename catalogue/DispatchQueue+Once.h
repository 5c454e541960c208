#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/foundation/DispatchQueue.h"

namespace tesvane {

// The app's dispatch queue: the platform queue plus run-once tokens. Inside namespace tesvane,
// `DispatchQueue::main()` etc. reach the platform queue through this class.
class DispatchQueue : public foundation::DispatchQueue {
 public:
  DispatchQueue() = delete;

  // Runs `block` synchronously on the calling thread the first time `token` is seen in this process, never
  // again. One recursive lock serialises all tokens, so a block may call `once` with another token.
  static void once(const std::string& token, const std::function<void()>& block);
  // The tokens whose blocks have run, in order.
  static std::vector<std::string> onceTokens();
  // Membership test under the same lock.
  static bool hasOnceToken(const std::string& token);

  // Test hook: forget every token (a new process).
  static void resetOnceTokensForTesting();
};

}  // namespace tesvane
