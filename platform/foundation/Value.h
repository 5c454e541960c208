#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Error.h"

namespace foundation {

using Data = std::vector<std::uint8_t>;

// The property-list model (what defaults, iCloud, snapshots and messages store) plus the opaque kinds a Parse
// server can answer with. Copies are deep; bool is a kind of its own, never an integer.
class Value {
 public:
  enum class Kind {
    Null,
    Bool,
    Integer,
    Double,
    String,
    Date,
    Data,
    Array,
    Dictionary,
    File,
    Pointer,
    GeoPoint,
    Bytes,
    Relation
  };
  using Array = std::vector<Value>;
  using Dictionary = std::map<std::string, Value>;

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : v_(b) {}
  Value(int i) : v_(static_cast<std::int64_t>(i)) {}
  Value(long i) : v_(static_cast<std::int64_t>(i)) {}
  Value(long long i) : v_(static_cast<std::int64_t>(i)) {}
  Value(unsigned i) : v_(static_cast<std::int64_t>(i)) {}
  Value(double d) : v_(d) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(std::string_view s) : v_(std::string(s)) {}
  Value(Date d) : v_(d) {}
  Value(Data d) : v_(std::move(d)) {}
  Value(Array a) : v_(std::move(a)) {}
  Value(Dictionary d) : v_(std::move(d)) {}

  // An opaque server kind (File, Pointer, GeoPoint, Bytes, Relation) with its JSON fields.
  static Value opaque(Kind kind, Dictionary fields);

  Kind kind() const;
  bool isNull() const { return kind() == Kind::Null; }
  bool isBool() const { return kind() == Kind::Bool; }
  bool isInteger() const { return kind() == Kind::Integer; }
  bool isDouble() const { return kind() == Kind::Double; }
  bool isNumber() const { return isInteger() || isDouble(); }
  bool isString() const { return kind() == Kind::String; }
  bool isDate() const { return kind() == Kind::Date; }
  bool isData() const { return kind() == Kind::Data; }
  bool isArray() const { return kind() == Kind::Array; }
  bool isDictionary() const { return kind() == Kind::Dictionary; }
  bool isOpaque() const;

  // Foundation-like conversions: numbers, bools and numeric strings convert; anything else gives NO / 0 /
  // 0.0.
  bool boolValue() const;
  std::int64_t integerValue() const;
  double doubleValue() const;
  // Strings as they are, numbers and bools as their description; anything else gives none.
  std::optional<std::string> stringValue() const;
  // Only a number (or a whole numeric string) that is exactly a whole number in int64 range.
  std::optional<std::int64_t> exactInt64() const;

  // Typed access; each checks the kind and answers none (or an empty reference) on a mismatch.
  const bool* ifBool() const { return std::get_if<bool>(&v_); }
  const std::string* ifString() const { return std::get_if<std::string>(&v_); }
  const Date* ifDate() const { return std::get_if<Date>(&v_); }
  const Data* ifData() const { return std::get_if<Data>(&v_); }
  const Array* ifArray() const { return std::get_if<Array>(&v_); }
  Array* ifArray() { return std::get_if<Array>(&v_); }
  const Dictionary* ifDictionary() const { return std::get_if<Dictionary>(&v_); }
  Dictionary* ifDictionary() { return std::get_if<Dictionary>(&v_); }
  // Fields of an opaque kind, none otherwise.
  const Dictionary* opaqueFields() const;

  // Empty containers for the wrong kind, so callers can iterate without checks.
  const Array& array() const;
  const Dictionary& dictionary() const;
  const std::string& string() const;

  // Dictionary look-up: none when this is not a dictionary or the key is absent.
  const Value* find(const std::string& key) const;
  // Dictionary look-up by copy: null when absent.
  Value get(const std::string& key) const;
  std::size_t size() const;

  // False when the value or anything inside it is null or an opaque server kind.
  bool isPropertyList() const;

  bool operator==(const Value& other) const;
  bool operator!=(const Value& other) const { return !(*this == other); }

  // JSON with Parse's encodings ({"__type":"Date","iso":...} and the opaque kinds); bytes as
  // {"__type":"Data"}.
  std::string toJson(bool pretty = false) const;
  struct Parsed;
  static Parsed fromJson(const std::string& text);

  static const char* kindName(Kind k);
  std::string description() const;

 private:
  struct Opaque {
    Kind kind;
    Dictionary fields;
    // Out of line: comparing the fields needs Value complete, which it is not inside its own class.
    bool operator==(const Opaque& other) const;
  };
  std::variant<std::monostate, bool, std::int64_t, double, std::string, Date, Data, Array, Dictionary, Opaque>
      v_;
  friend struct ValueAccess;
};

struct Value::Parsed {
  std::optional<Value> value;
  std::optional<Error> error;
  explicit operator bool() const { return value.has_value(); }
};

}  // namespace foundation
