/*
 * Gives each file name one shared sink object for the life of the process, and appends or reads
 * JSON lines in that file under the device home's analytics folder. Appends, reads and clears take
 * the sink's own mutex, so lines from different threads do not interleave. The path is recomputed
 * on each call rather than stored.
 */
#include "platform/firebase/JsonLinesSink.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "platform/foundation/Console.h"
#include "platform/foundation/DeviceHome.h"

namespace firebase {

// Entries are never removed from the registry, so the returned reference stays valid for the rest
// of the process.
JsonLinesSink& JsonLinesSink::named(const std::string& fileName) {
  static std::mutex registryMutex;
  static std::map<std::string, std::unique_ptr<JsonLinesSink>> registry;
  std::lock_guard lock(registryMutex);
  // operator[] inserts an empty slot on first use, and that slot is filled just below.
  auto& slot = registry[fileName];
  if (!slot) slot = std::make_unique<JsonLinesSink>(fileName);
  return *slot;
}

std::string JsonLinesSink::path() const {
  return (std::filesystem::path(foundation::DeviceHome::analyticsPath()) / fileName_).string();
}

void JsonLinesSink::append(const foundation::Value& line) {
  // Serialising before taking the lock keeps the time spent holding it short.
  std::string text = line.toJson() + "\n";
  std::lock_guard lock(mutex_);
  // The file is opened in append mode on each write and is created if it does not exist.
  std::ofstream out(path(), std::ios::app | std::ios::binary);
  out << text;
  out.flush();
  // A failed write is only printed; the caller is not told.
  if (!out) foundation::print("analytics: could not write " + fileName_);
}

std::vector<foundation::Value> JsonLinesSink::lines() const {
  std::vector<foundation::Value> result;
  std::lock_guard lock(mutex_);
  std::ifstream in(path(), std::ios::binary);
  std::string text;
  while (std::getline(in, text)) {
    if (text.empty()) continue;
    auto parsed = foundation::Value::fromJson(text);
    if (parsed) result.push_back(std::move(*parsed.value));
  }
  return result;
}

void JsonLinesSink::clear() {
  std::lock_guard lock(mutex_);
  std::error_code ec;
  // The error_code overload makes a missing file a silent no-op instead of an exception.
  std::filesystem::remove(path(), ec);
}

}  // namespace firebase
