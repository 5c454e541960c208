/*
 * Stores preferences per suite in a key-value file chosen by suite name, with in-memory registered
 * values answering absent keys. The standard suite is one static instance, named suites are shared
 * instances kept in a map under gSuitesMutex, and test stores bind a fixed path instead. Every
 * read and write goes through file(), which gives the slot a path computed at call time;
 * registered defaults are touched only under State::mutex.
 */
#include "platform/foundation/UserDefaults.h"

#include <filesystem>
#include <map>
#include <mutex>

#include "platform/foundation/DeviceHome.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/KeyValueFile.h"
#include "platform/foundation/KeyValueFileSlot.h"

namespace foundation {

struct UserDefaults::State {
  // slot is declared after suiteName, so its label reads the name already moved in; reordering the
  // fields would read it before it is constructed.
  explicit State(std::string name)
      : suiteName(std::move(name)),
        slot("UserDefaults(" + (suiteName.empty() ? "standard" : suiteName) + ")") {}
  std::string suiteName;  // empty for the standard suite
  std::optional<std::string> fixedPath;
  KeyValueFileSlot slot;
  mutable std::mutex mutex;
  Value::Dictionary registered;
};

namespace {

std::mutex gSuitesMutex;
std::map<std::string, std::shared_ptr<UserDefaults>>& suites() {
  static std::map<std::string, std::shared_ptr<UserDefaults>> map;
  return map;
}

bool isAppGroup(const std::string& name) { return name.rfind("group.", 0) == 0; }

// '' gives <preferences>/<bundle id>.sqlite, 'group.x' gives <app group path>/group.x.sqlite, and
// any other name n gives <preferences>/n.sqlite.
std::string databasePathFor(const std::string& suiteName) {
  namespace fs = std::filesystem;
  if (suiteName.empty()) {
    return (fs::path(DeviceHome::preferencesPath()) / (DeviceHome::bundleIdentifier() + ".sqlite")).string();
  }
  if (isAppGroup(suiteName))
    return (fs::path(DeviceHome::appGroupPath(suiteName)) / (suiteName + ".sqlite")).string();
  return (fs::path(DeviceHome::preferencesPath()) / (suiteName + ".sqlite")).string();
}

}  // namespace

UserDefaults::UserDefaults(std::string suiteName) : state_(std::make_unique<State>(std::move(suiteName))) {}

UserDefaults::~UserDefaults() = default;

UserDefaults& UserDefaults::standard() {
  static UserDefaults instance("");
  return instance;
}

std::shared_ptr<UserDefaults> UserDefaults::suite(const std::string& name) {
  if (name.empty()) return nullptr;
  // The grant is checked before the map lock on every call, so a denied group answers none even
  // when its instance exists; otherwise a name returns the same shared instance each time.
  if (!FileManager::defaultManager().isAppGroupGranted(name)) return nullptr;
  std::lock_guard lock(gSuitesMutex);
  auto& entry = suites()[name];
  if (!entry) entry = std::make_shared<UserDefaults>(name);
  return entry;
}

std::shared_ptr<UserDefaults> UserDefaults::openFileForTesting(const std::string& path) {
  // The file stem serves only as the suite name in the slot label, since fixedPath decides the
  // path. This store is kept out of the suite map, so resetForTesting leaves it alone.
  auto defaults = std::make_shared<UserDefaults>(std::filesystem::path(path).stem().string());
  defaults->state_->fixedPath = path;
  return defaults;
}

void UserDefaults::denySuite(const std::string& name, bool denied) {
  FileManager::defaultManager().setAppGroupGranted(name, !denied);
}

void UserDefaults::resetForTesting() {
  auto forget = [](UserDefaults& d) {
    d.state_->slot.reset();
    std::lock_guard lock(d.state_->mutex);
    d.state_->registered.clear();
  };
  forget(standard());
  {
    std::lock_guard lock(gSuitesMutex);
    // Suite instances stay in the map after a reset; only their slots and registered defaults are
    // cleared.
    for (auto& [name, defaults] : suites()) forget(*defaults);
  }
  FileManager::defaultManager().resetAppGroupGrants();
}

std::shared_ptr<KeyValueFile> UserDefaults::file() const {
  // The shared suites follow the device home: a new home (a new test, another profile) reopens the file.
  return state_->slot.at(
      [this] { return state_->fixedPath ? *state_->fixedPath : databasePathFor(state_->suiteName); });
}

std::string UserDefaults::databasePath() const { return file()->path(); }

std::optional<Value> UserDefaults::objectForKey(const std::string& key) const {
  // A stored value wins; registered defaults are consulted only when the file has nothing for the
  // key.
  if (auto v = file()->get(key)) return v;
  std::lock_guard lock(state_->mutex);
  auto it = state_->registered.find(key);
  if (it == state_->registered.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> UserDefaults::jsonForKey(const std::string& key) const {
  if (auto text = file()->getText(key)) return text;
  std::lock_guard lock(state_->mutex);
  auto it = state_->registered.find(key);
  if (it == state_->registered.end()) return std::nullopt;
  return it->second.toJson();
}

std::uint64_t UserDefaults::changeStampForKey(const std::string& key) const {
  return file()->changeStamp(key);
}

bool UserDefaults::setObject(const Value& value, const std::string& key) { return file()->set(key, value); }
bool UserDefaults::setJson(std::string json, const std::string& key) {
  return file()->setText(key, std::move(json));
}
bool UserDefaults::setJsonIfUnchanged(std::string json, const std::string& key, std::uint64_t expectedStamp) {
  return file()->setTextIfUnchanged(key, std::move(json), expectedStamp);
}
// The typed setters drop the result of setObject.
void UserDefaults::setBool(bool value, const std::string& key) { setObject(Value(value), key); }
void UserDefaults::setInteger(std::int64_t value, const std::string& key) {
  setObject(Value(static_cast<long long>(value)), key);
}
void UserDefaults::setDouble(double value, const std::string& key) { setObject(Value(value), key); }
void UserDefaults::setString(const std::string& value, const std::string& key) {
  setObject(Value(value), key);
}
void UserDefaults::removeObjectForKey(const std::string& key) { file()->remove(key); }
bool UserDefaults::synchronize() { return file()->synchronize(); }

void UserDefaults::registerDefaults(const Value::Dictionary& defaults) {
  std::lock_guard lock(state_->mutex);
  for (const auto& [key, value] : defaults) {
    // Values that are not property lists are skipped without notice; a new registration for a key
    // replaces the old one.
    if (value.isPropertyList()) state_->registered[key] = value;
  }
}

Value::Dictionary UserDefaults::dictionaryRepresentation() const { return file()->snapshot(); }

}  // namespace foundation
