#pragma once
#include <mutex>
#include <string>

namespace firebase {

// A performance trace: started by `Performance::startTraceWithName`, written to the firebase sink when
// stopped.
class Trace {
 public:
  explicit Trace(std::string name);
  const std::string& name() const { return name_; }
  // Idempotent: only the first stop writes the trace.
  void stop();
  bool isStopped() const;

 private:
  std::string name_;
  double startWallClock_;
  double startRunLoop_;
  mutable std::mutex mutex_;
  bool stopped_ = false;
};

}  // namespace firebase
