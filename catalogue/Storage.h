#pragma once
#include <cstdint>
#include <string>

namespace tesvane {

// One typed value under one key of the standard user defaults. A key that holds nothing of type T reads as
// the default; a read never writes. Writes are not followed by an explicit synchronise.
// T is std::int64_t, bool or std::string.
template <typename T>
class Storage {
 public:
  Storage(std::string key, T defaultValue) : key_(std::move(key)), defaultValue_(std::move(defaultValue)) {}

  T value() const;
  void setValue(const T& value);

  const std::string& key() const { return key_; }
  const T& defaultValue() const { return defaultValue_; }

 private:
  std::string key_;
  T defaultValue_;
};

extern template class Storage<std::int64_t>;
extern template class Storage<bool>;
extern template class Storage<std::string>;

}  // namespace tesvane
