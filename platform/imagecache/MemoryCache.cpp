/*
 * Keeps images in a least-recently-used list, with a map from each key to its list position, both
 * guarded by one mutex. Reads and overwrites move an entry to the front. New entries go to the
 * front, and trimLocked evicts from the back until the count fits the limit.
 */
#include "platform/imagecache/MemoryCache.h"

namespace imagecache {

std::shared_ptr<uikit::Image> MemoryCache::objectForKey(const std::string& key) {
  std::lock_guard lock(mutex_);
  auto it = index_.find(key);
  if (it == index_.end()) return nullptr;
  order_.splice(order_.begin(), order_, it->second);
  return it->second->second;
}

void MemoryCache::setObject(std::shared_ptr<uikit::Image> image, const std::string& key) {
  // Storing null removes the key instead.
  if (!image) {
    removeObjectForKey(key);
    return;
  }
  std::lock_guard lock(mutex_);
  // Overwriting does not trim, since the count is unchanged.
  if (auto it = index_.find(key); it != index_.end()) {
    it->second->second = std::move(image);
    order_.splice(order_.begin(), order_, it->second);
    return;
  }
  order_.emplace_front(key, std::move(image));
  index_[key] = order_.begin();
  trimLocked();
}

void MemoryCache::removeObjectForKey(const std::string& key) {
  std::lock_guard lock(mutex_);
  auto it = index_.find(key);
  if (it == index_.end()) return;
  order_.erase(it->second);
  index_.erase(it);
}

void MemoryCache::removeAllObjects() {
  std::lock_guard lock(mutex_);
  order_.clear();
  index_.clear();
}

std::size_t MemoryCache::countLimit() const {
  std::lock_guard lock(mutex_);
  return limit_;
}

void MemoryCache::setCountLimit(std::size_t limit) {
  std::lock_guard lock(mutex_);
  limit_ = limit;
  trimLocked();
}

std::size_t MemoryCache::count() const {
  std::lock_guard lock(mutex_);
  return order_.size();
}

void MemoryCache::trimLocked() {
  // A limit of 0 means no limit; lowering the limit evicts at once. Example: with limit 2, set A,
  // set B, then set C evicts A, unless A was read after B was set, in which case B goes.
  if (limit_ == 0) return;
  while (order_.size() > limit_) {
    index_.erase(order_.back().first);
    order_.pop_back();
  }
}

}  // namespace imagecache
