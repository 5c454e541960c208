#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace foundation {

// Typed reads over a key-value store, with Foundation's answers for absent keys and other kinds:
// bool/integer/double convert numbers and numeric strings (else NO / 0 / 0.0); the others give none unless
// the stored value is of exactly that kind.
class KeyValueReader {
 public:
  virtual ~KeyValueReader() = default;
  virtual std::optional<Value> objectForKey(const std::string& key) const = 0;

  bool boolForKey(const std::string& key) const;
  std::int64_t integerForKey(const std::string& key) const;
  double doubleForKey(const std::string& key) const;
  std::optional<std::string> stringForKey(const std::string& key) const;
  std::optional<Value::Array> arrayForKey(const std::string& key) const;
  std::optional<Value::Dictionary> dictionaryForKey(const std::string& key) const;
  std::optional<Date> dateForKey(const std::string& key) const;
  std::optional<Data> dataForKey(const std::string& key) const;
};

}  // namespace foundation
