#pragma once
#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/uikit/Image.h"

namespace imagecache {

// Decoded images by key, least recently used dropped first. Never holds more than its count limit
// (0: no limit). Thread-safe.
class MemoryCache {
 public:
  std::shared_ptr<uikit::Image> objectForKey(const std::string& key);
  void setObject(std::shared_ptr<uikit::Image> image, const std::string& key);
  void removeObjectForKey(const std::string& key);
  void removeAllObjects();

  std::size_t countLimit() const;
  // Lowering the limit drops the least recently used entries at once.
  void setCountLimit(std::size_t limit);
  std::size_t count() const;

 private:
  void trimLocked();
  using Entry = std::pair<std::string, std::shared_ptr<uikit::Image>>;
  mutable std::mutex mutex_;
  std::size_t limit_ = 0;
  std::list<Entry> order_;  // most recently used first
  std::unordered_map<std::string, std::list<Entry>::iterator> index_;
};

}  // namespace imagecache
