/*
 * Each call returns a new, separately owned Trace carrying the name; nothing is recorded in this
 * file.
 */
#include "platform/firebase/Performance.h"

namespace firebase {

std::shared_ptr<Trace> Performance::startTraceWithName(const std::string& name) {
  return std::make_shared<Trace>(name);
}

}  // namespace firebase
