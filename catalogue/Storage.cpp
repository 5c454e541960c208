#include "catalogue/Storage.h"

#include <optional>

#include "platform/foundation/UserDefaults.h"

namespace tesvane {

namespace {

std::optional<std::int64_t> asInteger(const foundation::Value& v) {
  if (v.isBool()) return *v.ifBool() ? 1 : 0;
  if (v.isNumber()) return v.exactInt64();
  return std::nullopt;
}

// A stored object counts only when it is of the wrapper's kind; anything else reads as absent.
std::optional<std::int64_t> read(const foundation::Value& v, const std::int64_t*) { return asInteger(v); }

std::optional<bool> read(const foundation::Value& v, const bool*) {
  // Only 0 and 1 are Booleans; any other number is not.
  auto n = asInteger(v);
  if (!n || (*n != 0 && *n != 1)) return std::nullopt;
  return *n == 1;
}

std::optional<std::string> read(const foundation::Value& v, const std::string*) {
  if (v.isString()) return v.string();
  return std::nullopt;
}

}  // namespace

template <typename T>
T Storage<T>::value() const {
  auto stored = foundation::UserDefaults::standard().objectForKey(key_);
  if (!stored) return defaultValue_;
  return read(*stored, static_cast<const T*>(nullptr)).value_or(defaultValue_);
}

template <typename T>
void Storage<T>::setValue(const T& value) {
  foundation::UserDefaults::standard().setObject(foundation::Value(value), key_);
}

template class Storage<std::int64_t>;
template class Storage<bool>;
template class Storage<std::string>;

}  // namespace tesvane
