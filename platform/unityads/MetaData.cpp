/*
 * Keeps one process-wide, mutex-guarded log of committed metadata. Each instance gathers keys in
 * its own pending dictionary, and commit appends them to the shared log and then empties that
 * dictionary.
 */
#include "platform/unityads/MetaData.h"

#include <mutex>

namespace unityads {

namespace {

std::mutex mutex;
std::vector<std::pair<std::string, foundation::Value>>& committed() {
  static std::vector<std::pair<std::string, foundation::Value>> entries;
  return entries;
}

}  // namespace

// A key set twice before commit keeps only the last value.
void MetaData::set(const std::string& key, foundation::Value value) { pending_[key] = std::move(value); }

void MetaData::commit() {
  std::lock_guard lock(mutex);
  for (auto& [key, value] : pending_) committed().emplace_back(key, value);
  pending_.clear();
}

std::vector<std::pair<std::string, foundation::Value>> MetaData::log() {
  std::lock_guard lock(mutex);
  return committed();
}

void MetaData::resetForTesting() {
  std::lock_guard lock(mutex);
  committed().clear();
}

}  // namespace unityads
