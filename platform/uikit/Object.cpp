#include "platform/uikit/Object.h"

#include <cstdlib>

#include "platform/foundation/Console.h"

namespace uikit {

void Object::setValueForKey(const std::string& key, const foundation::Value&) {
  foundation::print("interface file: " + className() + " has no property \"" + key + "\"");
  std::abort();
}

}  // namespace uikit
