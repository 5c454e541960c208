/*
 * Keeps observers as shared entries in a mutex-guarded list. A post snapshots the matching entries
 * under the lock, then calls each outside it. Removal clears an entry's alive flag as well as
 * erasing it, so a post already under way, or a block queued to the main thread, skips it. Tokens
 * unregister by id; owner registrations are removed by owner pointer.
 */
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"

namespace foundation {

bool ObjectFilter::matches(const Notification& n) const {
  // An identity filter compares the sender's pointer and a value filter compares the object by
  // equality; identity wins when both are set, and an empty filter matches every notification.
  if (identity) return n.sender.get() == identity;
  if (value) return n.object == *value;
  return true;
}

// Unregisters what this token held before taking the other's id; the moved-from token keeps its
// center but gets id 0, so its destructor does nothing.
ObserverToken& ObserverToken::operator=(ObserverToken&& o) noexcept {
  if (this != &o) {
    reset();
    center_ = o.center_;
    id_ = o.id_;
    o.id_ = 0;
  }
  return *this;
}

void ObserverToken::reset() {
  if (id_ && center_) center_->removeId(id_);
  id_ = 0;
}

NotificationCenter& NotificationCenter::defaultCenter() {
  static NotificationCenter center;
  return center;
}

ObserverToken NotificationCenter::addObserverForName(const std::string& name, ObjectFilter filter,
                                                     Queue queue, Block block) {
  std::lock_guard lock(mutex_);
  auto id = nextId_++;
  entries_.push_back(
      std::make_shared<Entry>(Entry{id, nullptr, name, std::move(filter), queue, std::move(block)}));
  return ObserverToken(this, id);
}

void NotificationCenter::addObserver(const void* owner, Block handler, const std::string& name,
                                     ObjectFilter filter) {
  std::lock_guard lock(mutex_);
  entries_.push_back(std::make_shared<Entry>(
      Entry{nextId_++, owner, name, std::move(filter), Queue::Posting, std::move(handler)}));
}

void NotificationCenter::removeObserver(const void* owner) {
  std::lock_guard lock(mutex_);
  std::erase_if(entries_, [&](const auto& e) {
    // A null owner never matches, so token registrations, stored with a null owner, are not
    // removed by removeObserver(nullptr).
    if (e->owner != owner || owner == nullptr) return false;
    e->alive = false;
    return true;
  });
}

void NotificationCenter::removeObserver(const void* owner, const std::string& name) {
  std::lock_guard lock(mutex_);
  std::erase_if(entries_, [&](const auto& e) {
    if (e->owner != owner || owner == nullptr || e->name != name) return false;
    e->alive = false;
    return true;
  });
}

void NotificationCenter::removeId(std::uint64_t id) {
  std::lock_guard lock(mutex_);
  std::erase_if(entries_, [&](const auto& e) {
    if (e->id != id) return false;
    e->alive = false;
    return true;
  });
}

void NotificationCenter::postNotificationName(const std::string& name, Value object, Value userInfo) {
  postNotification(Notification{name, std::move(object), nullptr, std::move(userInfo)});
}

void NotificationCenter::postNotification(Notification n) {
  // The targets are copied so that blocks run without the lock: a block may add or remove
  // observers, or post again.
  std::vector<std::shared_ptr<Entry>> targets;
  {
    std::lock_guard lock(mutex_);
    for (const auto& e : entries_)
      if (e->name == n.name && e->filter.matches(n)) targets.push_back(e);
  }
  bool onMain = RunLoop::main().isMainThread();
  auto shared = std::make_shared<Notification>(std::move(n));
  for (const auto& e : targets) {
    {
      std::lock_guard lock(mutex_);
      if (!e->alive) continue;  // removed during this post
    }
    // Only main-queue observers reached by a post from another thread are deferred. The entry is
    // held weakly, and alive is checked again when the block runs, so an observer removed
    // meanwhile is skipped.
    if (e->queue == Queue::Main && !onMain) {
      std::weak_ptr<Entry> weak = e;
      DispatchQueue::main().async([this, weak, shared] {
        auto entry = weak.lock();
        if (!entry) return;
        {
          std::lock_guard lock(mutex_);
          if (!entry->alive) return;
        }
        entry->block(*shared);
      });
    } else {
      e->block(*shared);
    }
  }
}

std::size_t NotificationCenter::observerCount() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

}  // namespace foundation
