#pragma once
#include <memory>
#include <mutex>
#include <string>

#include "platform/foundation/KeyValueFile.h"

namespace foundation {

// Holds the open file of a shared store and reopens it when the store's path changes (a new device home in
// a test, another profile in the driver). Thread-safe.
class KeyValueFileSlot {
 public:
  explicit KeyValueFileSlot(std::string label) : label_(std::move(label)) {}

  std::shared_ptr<KeyValueFile> at(const std::string& path) {
    std::lock_guard lock(mutex_);
    if (!file_ || file_->path() != path) file_ = std::make_shared<KeyValueFile>(path, label_);
    return file_;
  }
  // Closes the file (once its last user lets go); the next use reopens it from disk.
  void reset() {
    std::lock_guard lock(mutex_);
    file_.reset();
  }

 private:
  std::mutex mutex_;
  std::string label_;
  std::shared_ptr<KeyValueFile> file_;
};

}  // namespace foundation
