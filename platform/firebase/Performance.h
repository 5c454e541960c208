#pragma once
#include <memory>
#include <string>

#include "platform/firebase/Trace.h"

namespace firebase {

// Performance traces. A stopped trace is one JSON line in `firebase.jsonl`:
//   {"time":"<ISO 8601 of the start>","type":"trace","name":"...","duration":<seconds>}
class Performance {
 public:
  static std::shared_ptr<Trace> startTraceWithName(const std::string& name);
};

}  // namespace firebase
