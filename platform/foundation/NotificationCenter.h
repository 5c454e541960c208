#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace foundation {

// `object` is either a Value or a shared object (the poster); observers may filter on either.
struct Notification {
  std::string name;
  Value object;
  std::shared_ptr<void> sender;
  Value userInfo;  // a dictionary or null
};

// An observer's object filter: any object, a value (compared by equality) or an object (compared by
// identity).
struct ObjectFilter {
  std::optional<Value> value;
  const void* identity = nullptr;
  static ObjectFilter any() { return {}; }
  static ObjectFilter of(Value v) { return ObjectFilter{std::move(v), nullptr}; }
  static ObjectFilter of(const void* p) { return ObjectFilter{std::nullopt, p}; }
  bool matches(const Notification& n) const;
};

class NotificationCenter;

// Move-only registration of a block observer: destroying it unregisters.
class ObserverToken {
 public:
  ObserverToken() = default;
  ObserverToken(ObserverToken&& o) noexcept : center_(o.center_), id_(o.id_) { o.id_ = 0; }
  ObserverToken& operator=(ObserverToken&& o) noexcept;
  ObserverToken(const ObserverToken&) = delete;
  ObserverToken& operator=(const ObserverToken&) = delete;
  ~ObserverToken() { reset(); }
  void reset();
  bool isActive() const { return id_ != 0; }

 private:
  friend class NotificationCenter;
  ObserverToken(NotificationCenter* c, std::uint64_t id) : center_(c), id_(id) {}
  NotificationCenter* center_ = nullptr;
  std::uint64_t id_ = 0;
};

class NotificationCenter {
 public:
  enum class Queue { Posting, Main };
  using Block = std::function<void(const Notification&)>;

  static NotificationCenter& defaultCenter();

  ObserverToken addObserverForName(const std::string& name, ObjectFilter filter, Queue queue, Block block);
  // Owner-keyed registration (the target/selector form); removed with removeObserver(owner).
  void addObserver(const void* owner, Block handler, const std::string& name,
                   ObjectFilter filter = ObjectFilter::any());
  void removeObserver(const void* owner);
  void removeObserver(const void* owner, const std::string& name);
  void removeObserver(ObserverToken& token) { token.reset(); }

  // Delivered synchronously on the posting thread in registration order; main-queue observers are posted to
  // the main queue when the post comes from another thread.
  void postNotificationName(const std::string& name, Value object = Value(), Value userInfo = Value());
  void postNotification(Notification n);

  std::size_t observerCount() const;

 private:
  struct Entry {
    std::uint64_t id;
    const void* owner;
    std::string name;
    ObjectFilter filter;
    Queue queue;
    Block block;
    bool alive = true;
  };
  friend class ObserverToken;
  void removeId(std::uint64_t id);

  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<Entry>> entries_;
  std::uint64_t nextId_ = 1;
};

}  // namespace foundation
