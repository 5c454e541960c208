/*
 * Takes two start times: the wall clock for the written timestamp and the main run-loop clock for
 * the duration. Stop writes one JSON line to the "firebase.jsonl" sink.
 */
#include "platform/firebase/Trace.h"

#include "platform/firebase/JsonLinesSink.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/RunLoop.h"

namespace firebase {

Trace::Trace(std::string name)
    : name_(std::move(name)),
      startWallClock_(foundation::Date::now().timeIntervalSince1970()),
      startRunLoop_(foundation::RunLoop::main().now()) {}

void Trace::stop() {
  {
    std::lock_guard lock(mutex_);
    // The flag flips under the lock and the line is written after it is released, so racing stops
    // write once.
    if (stopped_) return;
    stopped_ = true;
  }
  foundation::Value::Dictionary line;
  line["time"] = foundation::Date(startWallClock_).iso8601();
  line["type"] = "trace";
  line["name"] = name_;
  line["duration"] = foundation::RunLoop::main().now() - startRunLoop_;
  JsonLinesSink::named("firebase.jsonl").append(line);
}

bool Trace::isStopped() const {
  std::lock_guard lock(mutex_);
  return stopped_;
}

}  // namespace firebase
