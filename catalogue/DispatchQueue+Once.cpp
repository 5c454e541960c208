#include "catalogue/DispatchQueue+Once.h"

#include <algorithm>
#include <mutex>

namespace tesvane {

namespace {

// One recursive lock for every token: a block may start another token's block on the same thread.
std::recursive_mutex& onceLock() {
  static std::recursive_mutex lock;
  return lock;
}

std::vector<std::string>& tokens() {
  static std::vector<std::string> list;
  return list;
}

bool containsLocked(const std::string& token) {
  return std::find(tokens().begin(), tokens().end(), token) != tokens().end();
}

}  // namespace

void DispatchQueue::once(const std::string& token, const std::function<void()>& block) {
  std::lock_guard lock(onceLock());
  if (containsLocked(token)) return;
  // Recorded before the block runs, so the same token from inside the block does nothing.
  tokens().push_back(token);
  if (block) block();
}

std::vector<std::string> DispatchQueue::onceTokens() {
  std::lock_guard lock(onceLock());
  return tokens();
}

bool DispatchQueue::hasOnceToken(const std::string& token) {
  std::lock_guard lock(onceLock());
  return containsLocked(token);
}

void DispatchQueue::resetOnceTokensForTesting() {
  std::lock_guard lock(onceLock());
  tokens().clear();
}

}  // namespace tesvane
