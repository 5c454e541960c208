#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/foundation/DeviceHome.h"
#include "platform/foundation/KeyValueFile.h"

namespace foundation {

// Holds the open file of a shared store and reopens it when the store's path changes (a new device home in
// a test, another profile in the driver). Thread-safe.
class KeyValueFileSlot {
 public:
  explicit KeyValueFileSlot(std::string label) : label_(std::move(label)) {}

  // `path` is asked again only when the device home was configured anew since the file was opened: reads are
  // frequent, and working the path out touches the file system.
  std::shared_ptr<KeyValueFile> at(const std::function<std::string()>& path) {
    std::lock_guard lock(mutex_);
    unsigned long generation = DeviceHome::generation();
    if (file_ && generation == generation_) return file_;
    std::string p = path();
    if (!file_ || file_->path() != p) file_ = std::make_shared<KeyValueFile>(p, label_);
    generation_ = generation;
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
  unsigned long generation_ = 0;
};

}  // namespace foundation
