/*
 * Holds the per-thread pointer to the change set being collected, and aborts when a request asks
 * for it outside a change block.
 */
#include "platform/photos/ChangeSet.h"

#include <cstdio>
#include <cstdlib>

namespace photos {

thread_local ChangeSet* ChangeSet::active_ = nullptr;

ChangeSet* ChangeSet::active() { return active_; }

ChangeSet& ChangeSet::current() {
  if (!active_) {
    std::fprintf(stderr, "photos: a change request was made outside a performChanges block\n");
    std::abort();
  }
  return *active_;
}

}  // namespace photos
