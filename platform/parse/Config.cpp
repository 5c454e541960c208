/*
 * Holds the server's configuration parameters as a Config, with one process-wide current copy
 * behind a mutex. The current copy is loaded lazily from a JSON file in the device caches on first
 * use. A successful fetch from the server writes that file atomically and then replaces the
 * current copy. Callers receive shared pointers, so a Config already handed out keeps its old
 * parameters after a fetch replaces it.
 */
#include "platform/parse/Config.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/foundation/Console.h"
#include "platform/foundation/DeviceHome.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileManager.h"
#include "platform/parse/Parse.h"
#include "platform/parse/ParseError.h"

namespace parse {

namespace {

using foundation::Value;

struct Current {
  std::mutex mutex;
  std::shared_ptr<Config> config;
};

Current& current() {
  static Current c;
  return c;
}

// Empty when there is no device home (nothing is kept then).
std::string storePath() {
  if (!foundation::DeviceHome::isConfigured()) return {};
  return foundation::DeviceHome::cachesPath() + "/ParseConfig.json";
}

// Every failure (no device home, no file, bad JSON or a non-object) yields an empty Config, never
// a null pointer.
std::shared_ptr<Config> loadFromDisk() {
  std::string path = storePath();
  if (path.empty()) return std::make_shared<Config>();
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::make_shared<Config>();
  std::stringstream text;
  text << in.rdbuf();
  Value::Parsed parsed = Value::fromJson(text.str());
  if (!parsed.value || !parsed.value->isDictionary()) {
    foundation::print("Parse: the saved server configuration is unreadable; starting without one");
    return std::make_shared<Config>();
  }
  return std::make_shared<Config>(parsed.value->dictionary());
}

void saveToDisk(const Config& config) {
  std::string path = storePath();
  if (path.empty()) return;
  // A crash or a full disk leaves the old copy or the new one, never half of one.
  if (auto error = foundation::FileManager::defaultManager().writeAtomically(
          Value(config.parameters()).toJson(), path)) {
    foundation::print("Parse: could not save the server configuration (the one saved before stays): " +
                      error->localizedDescription);
  }
}

}  // namespace

Config::Config(Value::Dictionary parameters) : parameters_(std::move(parameters)) {}

std::optional<Value> Config::objectForKey(const std::string& key) const {
  auto it = parameters_.find(key);
  if (it == parameters_.end()) return std::nullopt;
  // Returns a copy of the stored value.
  return it->second;
}

std::shared_ptr<Config> Config::currentConfig() {
  Current& c = current();
  std::lock_guard lock(c.mutex);
  // The disk is read only on the first call after start or after a reset; later calls share that
  // object, even an empty one from a failed read.
  if (!c.config) c.config = loadFromDisk();
  return c.config;
}

void Config::resetCurrentForTesting() {
  Current& c = current();
  std::lock_guard lock(c.mutex);
  c.config.reset();
}

void Config::setCurrentForTesting(foundation::Value::Dictionary parameters) {
  Current& c = current();
  std::lock_guard lock(c.mutex);
  c.config = std::make_shared<Config>(std::move(parameters));
}

void Config::getConfigInBackgroundWithBlock(Callback callback) {
  Parse::performInBackground(
      "GET", "config", "", std::nullopt, [callback = std::move(callback)](Parse::Result r) {
        std::shared_ptr<Config> config;
        std::optional<foundation::Error> error = r.error;
        if (!error) {
          const Value* params = r.value ? r.value->find("params") : nullptr;
          // Only a dictionary under "params" counts; anything else becomes an invalid-JSON error,
          // and the current copy stays as it was.
          if (params && params->isDictionary()) {
            config = std::make_shared<Config>(params->dictionary());
            // The file is saved before the current copy changes, and the lock is not held during
            // the file work.
            saveToDisk(*config);
            Current& c = current();
            std::lock_guard lock(c.mutex);
            c.config = config;
          } else {
            foundation::print("Parse: the server configuration answer has no parameters");
            error = parseError(kPFErrorInvalidJSON, "the configuration answer has no parameters");
          }
        }
        // On error the callback gets a null config; on success it gets the same object that became
        // current.
        foundation::DispatchQueue::main().async([callback, config, error] {
          if (callback) callback(config, error);
        });
      });
}

}  // namespace parse
