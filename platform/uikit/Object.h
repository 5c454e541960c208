#pragma once
#include <memory>
#include <string>

#include "platform/foundation/Value.h"

namespace uikit {

// The root of the kit's reference-counted classes: what interface files build and wake up.
class Object : public std::enable_shared_from_this<Object> {
 public:
  virtual ~Object() = default;
  // The class name printed by dumps and used in log lines; subclasses override it.
  virtual std::string className() const { return "Object"; }
  // Called once after an interface file has built and connected every object, children first.
  virtual void awakeFromNib() {}
  // An inspectable property set by an interface file. Unknown keys are a packaging error and abort.
  virtual void setValueForKey(const std::string& key, const foundation::Value& value);

  // This object as a shared pointer of its own type (the object must be owned by a shared_ptr).
  template <class T>
  std::shared_ptr<T> self() {
    return std::static_pointer_cast<T>(shared_from_this());
  }
  template <class T>
  std::weak_ptr<T> weakSelf() {
    return std::static_pointer_cast<T>(shared_from_this());
  }
};

}  // namespace uikit
