/*
 * Implements the typed reads on top of the single lookup, objectForKey. Each method asks it once,
 * then either converts through Value's own conversions or keeps the value only when it is of the
 * asked kind.
 */
#include "platform/foundation/KeyValueReader.h"

namespace foundation {

namespace {
// Looks the key up once. `get` gives a pointer into the found value when it holds kind T, and that
// is copied out; an absent key and a value of another kind both give none.
template <typename T, typename Get>
std::optional<T> typed(const KeyValueReader& r, const std::string& key, Get get) {
  auto v = r.objectForKey(key);
  if (!v) return std::nullopt;
  if (const auto* p = get(*v)) return *p;
  return std::nullopt;
}
}  // namespace

// An absent key reads as NO; otherwise Value::boolValue decides.
bool KeyValueReader::boolForKey(const std::string& key) const {
  auto v = objectForKey(key);
  return v && v->boolValue();
}

std::int64_t KeyValueReader::integerForKey(const std::string& key) const {
  auto v = objectForKey(key);
  return v ? v->integerValue() : 0;
}

double KeyValueReader::doubleForKey(const std::string& key) const {
  auto v = objectForKey(key);
  return v ? v->doubleValue() : 0.0;
}

std::optional<std::string> KeyValueReader::stringForKey(const std::string& key) const {
  return typed<std::string>(*this, key, [](const Value& v) { return v.ifString(); });
}

std::optional<Value::Array> KeyValueReader::arrayForKey(const std::string& key) const {
  return typed<Value::Array>(*this, key, [](const Value& v) { return v.ifArray(); });
}

std::optional<Value::Dictionary> KeyValueReader::dictionaryForKey(const std::string& key) const {
  return typed<Value::Dictionary>(*this, key, [](const Value& v) { return v.ifDictionary(); });
}

std::optional<Date> KeyValueReader::dateForKey(const std::string& key) const {
  return typed<Date>(*this, key, [](const Value& v) { return v.ifDate(); });
}

std::optional<Data> KeyValueReader::dataForKey(const std::string& key) const {
  return typed<Data>(*this, key, [](const Value& v) { return v.ifData(); });
}

}  // namespace foundation
