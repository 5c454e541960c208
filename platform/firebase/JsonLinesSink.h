#pragma once
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace firebase {

// An append-only file of JSON lines in the home's analytics folder, one per analytics service, so a test, the
// demo or a person can read exactly what was sent. Shared by the analytics stand-ins.
class JsonLinesSink {
 public:
  // The one sink of a file name, so every writer of a file shares its lock.
  static JsonLinesSink& named(const std::string& fileName);
  explicit JsonLinesSink(std::string fileName) : fileName_(std::move(fileName)) {}

  // The path under the current device home (the home can change between tests).
  std::string path() const;
  // Appends `line` (a dictionary) as one compact JSON line.
  void append(const foundation::Value& line);
  // Every line, parsed, in order; unreadable lines are skipped.
  std::vector<foundation::Value> lines() const;
  void clear();

 private:
  std::string fileName_;
  mutable std::mutex mutex_;
};

}  // namespace firebase
