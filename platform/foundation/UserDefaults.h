#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/KeyValueReader.h"
#include "platform/foundation/Value.h"

namespace foundation {

class KeyValueFile;

// Preferences on SQLite: the standard suite in Containers/<bundle>/Library/Preferences/<bundle>.sqlite, an
// app group suite in AppGroup/<group>/<group>.sqlite (shared by the app and the widget processes). Every
// write is stored at once; `synchronize` makes the other process's writes visible. Thread-safe from any
// thread. The shared objects follow the device home: after DeviceHome::configure they reopen under the new
// home.
class UserDefaults : public KeyValueReader {
 public:
  static UserDefaults& standard();
  // None when the device profile does not grant that app group (see denySuite). Names starting with
  // "group." live in the app group container; others in this executable's Preferences folder.
  static std::shared_ptr<UserDefaults> suite(const std::string& name);

  // A copy of the stored value; the registered default when absent; none otherwise.
  std::optional<Value> objectForKey(const std::string& key) const override;
  // A number that changes whenever the stored value of `key` changes (in this process or, after
  // `synchronize`, in another); 0 while nothing is stored. Lets a caller keep what it derived from a value
  // until the value changes.
  std::uint64_t changeStampForKey(const std::string& key) const;
  // The stored value as JSON text (a large value as the file holds it, not decoded); the registered
  // default's text when absent; none otherwise. For readers that decode large values themselves.
  std::optional<std::string> jsonForKey(const std::string& key) const;

  // Property lists only: anything else is refused (printed, nothing stored, false).
  bool setObject(const Value& value, const std::string& key);
  // Stores the JSON text of a property list (what Value::toJson gives for it) without the value itself:
  // for writers that write large values straight from their own data. See KeyValueFile::setText.
  bool setJson(std::string json, const std::string& key);
  // The same, only while `changeStampForKey(key)` is still `expectedStamp`: false, nothing stored, when the
  // value changed (or was removed) since that stamp was read.
  bool setJsonIfUnchanged(std::string json, const std::string& key, std::uint64_t expectedStamp);
  void setBool(bool value, const std::string& key);
  void setInteger(std::int64_t value, const std::string& key);
  void setDouble(double value, const std::string& key);
  void setString(const std::string& value, const std::string& key);
  void removeObjectForKey(const std::string& key);
  bool synchronize();

  // Values answered for absent keys; never stored.
  void registerDefaults(const Value::Dictionary& defaults);

  // Stored keys (registered defaults not included).
  Value::Dictionary dictionaryRepresentation() const;
  std::string databasePath() const;

  // Test hooks.
  static void denySuite(const std::string& name, bool denied = true);
  // Closes every shared store and forgets denials and registered defaults.
  static void resetForTesting();
  // An independent store on a database file, as another process would open it.
  static std::shared_ptr<UserDefaults> openFileForTesting(const std::string& path);

  explicit UserDefaults(std::string suiteName);
  ~UserDefaults() override;
  UserDefaults(const UserDefaults&) = delete;
  UserDefaults& operator=(const UserDefaults&) = delete;

 private:
  std::shared_ptr<KeyValueFile> file() const;

  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace foundation
