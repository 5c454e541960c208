/*
 * The default for interface-file properties: any key that no subclass override handles aborts,
 * naming the class and the key.
 */
#include "platform/uikit/Object.h"

#include <cstdlib>

#include "platform/foundation/Console.h"
#include "platform/uikit/FatalError.h"

namespace uikit {

void Object::setValueForKey(const std::string& key, const foundation::Value&) {
  fatalError("interface file: " + className() + " has no property \"" + key + "\"");
}

}  // namespace uikit
