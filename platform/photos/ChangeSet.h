#pragma once
#include <memory>
#include <vector>

namespace photos {

class AssetChangeRequest;
class AssetCollectionChangeRequest;

// The requests made inside one change block. Requests exist only there: making one elsewhere is a
// programming error.
class ChangeSet {
 public:
  static ChangeSet& current();
  static ChangeSet* active();

  // Makes this set the current one of the calling thread while `block` runs.
  template <typename Block>
  void collect(Block&& block) {
    ChangeSet* previous = active_;
    active_ = this;
    block();
    active_ = previous;
  }

  std::vector<std::shared_ptr<AssetChangeRequest>> assets;
  std::vector<std::shared_ptr<AssetCollectionChangeRequest>> collections;

 private:
  static thread_local ChangeSet* active_;
};

}  // namespace photos
