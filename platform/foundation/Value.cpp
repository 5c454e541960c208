/*
 * Implements Value, a variant over the property-list kinds plus Parse's opaque server kinds, and
 * its JSON round trip. Writing goes through ValueAccess::write, which emits text straight into a
 * string and encodes Date, Data and the opaque kinds as objects carrying a "__type" member.
 * Reading first pre-scans nesting depth, then tries simdjson's DOM parser, and falls back to
 * nlohmann's SAX parser driving Builder when simdjson refuses. Both readers pass every finished
 * object through fromDictionary, so "__type" objects turn back into their kinds. The accessors
 * follow Foundation's lenient NSNumber and NSString coercions, and kind() depends on the order of
 * the variant's alternatives in the header.
 */
#include "platform/foundation/Value.h"

#include "platform/foundation/JsonText.h"

#include <simdjson.h>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>

namespace foundation {

using json = nlohmann::json;

namespace {

// Shared empties returned by array(), dictionary() and string() on a kind mismatch; as
// namespace-scope constants they outlive every reference handed out.
const Value::Array kEmptyArray;
const Value::Dictionary kEmptyDictionary;
const std::string kEmptyString;

// A character's offset in this string is its 6-bit value, which base64Decode recovers with strchr.
const char* kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Packs each 3-byte group into a 24-bit number and emits four 6-bit digits, padding a short last
// group with '='. Example: bytes 0x4D 0x61 give n = 0x4D6100, digits 19, 22 and 4, then padding,
// which is "TWE=". The output length is 4 × ceil(size / 3).
std::string base64Encode(const Data& d) {
  std::string out;
  out.reserve((d.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < d.size(); i += 3) {
    std::uint32_t n = std::uint32_t(d[i]) << 16;
    if (i + 1 < d.size()) n |= std::uint32_t(d[i + 1]) << 8;
    if (i + 2 < d.size()) n |= d[i + 2];
    out += kBase64[(n >> 18) & 63];
    out += kBase64[(n >> 12) & 63];
    out += i + 1 < d.size() ? kBase64[(n >> 6) & 63] : '=';
    out += i + 2 < d.size() ? kBase64[n & 63] : '=';
  }
  return out;
}

// Buffers 6 bits per digit and emits a byte whenever 8 or more are held. It stops at the first '='
// without checking what follows, and fails on any other character outside the alphabet. Leftover
// bits under 8 are dropped, so "TWE" decodes to the same two bytes as "TWE=".
std::optional<Data> base64Decode(const std::string& s) {
  Data out;
  std::uint32_t buf = 0;
  int bits = 0;
  for (char c : s) {
    if (c == '=') break;
    const char* p = std::strchr(kBase64, c);
    // strchr finds the terminating NUL when c is 0, so the explicit check is what rejects an
    // embedded NUL byte.
    if (c == 0 || p == nullptr) return std::nullopt;
    buf = (buf << 6) | std::uint32_t(p - kBase64);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(std::uint8_t((buf >> bits) & 0xff));
    }
  }
  return out;
}

// NSString-like leading scan: optional space, sign, digits.
std::int64_t scanInteger(const std::string& s) {
  const char* p = s.c_str();
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  // errno is cleared first because strtoll only sets it on failure; a stale ERANGE would otherwise
  // clamp a good result.
  errno = 0;
  // strtoll stops at the first non-digit, so "42abc" gives 42 and "abc" gives 0. On overflow it
  // sets ERANGE, and the result is pinned to the int64 bound matching the sign.
  long long v = std::strtoll(p, nullptr, 10);
  if (errno == ERANGE)
    return v < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
  return v;
}

std::string formatDouble(double d) {
  // Whole numbers below 1e15 in magnitude print without a fraction or exponent: 3.0 gives "3" and
  // 1e14 gives "100000000000000". The bound keeps them inside the range where doubles hold
  // integers exactly.
  if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", d);
    return buf;
  }
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", d);
  // Prefer the shortest text that reads back the same.
  for (int prec = 1; prec <= 17; ++prec) {
    char shorter[40];
    std::snprintf(shorter, sizeof shorter, "%.*g", prec, d);
    // The first precision whose text parses back to d wins, so 0.1 stops at precision 1 with
    // "0.1". NaN never compares equal to itself, so it falls through to the %.17g text.
    if (std::strtod(shorter, nullptr) == d) return shorter;
  }
  return buf;
}

// Maps each opaque kind to its Parse "__type" name, and every other kind to an empty string.
// fromDictionary matches incoming names against this same function, so a change here changes both
// directions.
const char* opaqueTypeName(Value::Kind k) {
  switch (k) {
    case Value::Kind::File:
      return "File";
    case Value::Kind::Pointer:
      return "Pointer";
    case Value::Kind::GeoPoint:
      return "GeoPoint";
    case Value::Kind::Bytes:
      return "Bytes";
    case Value::Kind::Relation:
      return "Relation";
    default:
      return "";
  }
}

}  // namespace

// Conversion between Value and nlohmann::json, kept in one place for both directions.
struct ValueAccess {
  // Writes JSON text directly (no intermediate document): snapshots of large catalogues are written often.
  static void writeString(std::string& out, std::string_view s) {
    out += '"';
    std::size_t i = 0;
    while (i < s.size()) {
      // Plain ASCII (most of every snapshot) is copied in runs rather than a character at a time.
      std::size_t run = i;
      while (run < s.size()) {
        const auto p = static_cast<unsigned char>(s[run]);
        // The run stops at control characters, non-ASCII bytes, quote and backslash, which are
        // exactly the bytes that need escaping or UTF-8 checks below.
        if (p < 0x20 || p >= 0x80 || p == '"' || p == '\\') break;
        ++run;
      }
      if (run > i) {
        out.append(s.data() + i, run - i);
        i = run;
        continue;
      }
      unsigned char c = static_cast<unsigned char>(s[i]);
      if (c < 0x80) {
        switch (c) {
          case '"':
            out += "\\\"";
            break;
          case '\\':
            out += "\\\\";
            break;
          case '\b':
            out += "\\b";
            break;
          case '\f':
            out += "\\f";
            break;
          case '\n':
            out += "\\n";
            break;
          case '\r':
            out += "\\r";
            break;
          case '\t':
            out += "\\t";
            break;
          default:
            if (c < 0x20) {
              char buf[8];
              std::snprintf(buf, sizeof buf, "\\u%04x", c);
              out += buf;
            } else {
              out += static_cast<char>(c);
            }
        }
        ++i;
        continue;
      }
      // Valid UTF-8 passes through; anything else becomes U+FFFD so the text always reads back.
      std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
      // Lead bytes 0x80 to 0xC1 get length 0, which covers continuation bytes and overlong
      // two-byte leads. Leads of 0xF5 and above are refused, and so is a sequence cut short by the
      // end of the string.
      bool valid = len > 0 && c < 0xF5 && i + len <= s.size();
      for (std::size_t k = 1; valid && k < len; ++k)
        valid = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
      // The second-byte limits rule out overlong three-byte forms (E0 below A0), UTF-16 surrogates
      // (ED A0 and above), overlong four-byte forms (F0 below 90) and code points past U+10FFFF
      // (F4 90 and above).
      if (valid && len == 3) {
        unsigned char c1 = static_cast<unsigned char>(s[i + 1]);
        valid = !(c == 0xE0 && c1 < 0xA0) && !(c == 0xED && c1 >= 0xA0);
      } else if (valid && len == 4) {
        unsigned char c1 = static_cast<unsigned char>(s[i + 1]);
        valid = !(c == 0xF0 && c1 < 0x90) && !(c == 0xF4 && c1 >= 0x90);
      }
      if (valid) {
        out.append(s.data() + i, len);
        i += len;
      } else {
        // Only the offending byte is replaced, and the scan resumes at the next one. So
        // "\xE2\x82x" writes two replacement characters, then x.
        out += "\xEF\xBF\xBD";
        ++i;
      }
    }
    out += '"';
  }

  // A negative indent means compact output, with no newlines or indentation at all. Otherwise this
  // breaks the line and indents by indent × level spaces.
  static void newline(std::string& out, int indent, int level) {
    if (indent < 0) return;
    out += '\n';
    out.append(static_cast<std::size_t>(indent * level), ' ');
  }

  // Writes a JSON object from any map of string keys to Values, adding "__type": type as the last
  // member when type is non-null. An empty map with a type still writes an object, such as
  // {"__type":"File"}, while an empty map without one writes {}.
  template <typename Map>
  static void writeObject(std::string& out, const Map& fields, const char* type, int indent, int level) {
    if (fields.empty() && !type) {
      out += "{}";
      return;
    }
    out += '{';
    bool first = true;
    // member writes the comma for every member but the first, then the line break and the quoted
    // key. The caller writes the value after it.
    auto member = [&](std::string_view key) {
      if (!first) out += ',';
      first = false;
      newline(out, indent, level + 1);
      writeString(out, key);
      out += indent < 0 ? ":" : ": ";
    };
    for (const auto& [k, e] : fields) {
      member(k);
      write(out, e, indent, level + 1);
    }
    // For opaque values, fromDictionary erased "__type" from fields, so writing it here restores
    // exactly one such member.
    if (type) {
      member("__type");
      writeString(out, type);
    }
    newline(out, indent, level);
    out += '}';
  }

  // Serialises one value recursively. An indent of -1 gives compact text, and level is the nesting
  // depth used for pretty indentation.
  static void write(std::string& out, const Value& v, int indent, int level) {
    switch (v.kind()) {
      case Value::Kind::Null:
        out += "null";
        return;
      case Value::Kind::Bool:
        out += std::get<bool>(v.v_) ? "true" : "false";
        return;
      case Value::Kind::Integer: {
        char buf[24];
        // 24 bytes fit the longest int64 text, which is 20 characters for INT64_MIN.
        auto r = std::to_chars(buf, buf + sizeof buf, std::get<std::int64_t>(v.v_));
        out.append(buf, r.ptr);
        return;
      }
      case Value::Kind::Double: {
        double d = std::get<double>(v.v_);
        // JSON has no NaN or infinity, so these write null. isPropertyList refuses such doubles
        // for that reason.
        if (!std::isfinite(d)) {
          out += "null";
          return;
        }
        char buf[40];
        // to_chars without a precision gives the shortest text that reads back exactly. For
        // example, 0.1 writes "0.1", and 3.0 writes "3", which the next step turns into "3.0".
        auto r = std::to_chars(buf, buf + sizeof buf, d);
        std::string_view text(buf, static_cast<std::size_t>(r.ptr - buf));
        out += text;
        // A whole double keeps a fraction so it reads back as a double, not an integer.
        if (text.find_first_of(".eE") == std::string_view::npos) out += ".0";
        return;
      }
      case Value::Kind::String:
        writeString(out, std::get<std::string>(v.v_));
        return;
      case Value::Kind::Date:
        if (indent < 0) {  // what writeObject writes, without a dictionary made for every date
          out += R"({"iso":")";
          out += std::get<Date>(v.v_).iso8601();
          out += R"(","__type":"Date"})";
          return;
        }
        writeObject(out, Value::Dictionary{{"iso", std::get<Date>(v.v_).iso8601()}}, "Date", indent, level);
        return;
      case Value::Kind::Data:
        // Bytes are written as {"base64": ..., "__type":"Data"}. fromDictionary decodes them back
        // only when the base64 member is a string that decodes.
        writeObject(out, Value::Dictionary{{"base64", base64Encode(std::get<Data>(v.v_))}}, "Data", indent,
                    level);
        return;
      case Value::Kind::Array: {
        const auto& a = std::get<Value::Array>(v.v_);
        if (a.empty()) {
          out += "[]";
          return;
        }
        out += '[';
        // Elements are separated by commas, each on its own line when pretty. An empty array was
        // already written as [], so no stray line break appears between its brackets.
        for (std::size_t k = 0; k < a.size(); ++k) {
          if (k) out += ',';
          newline(out, indent, level + 1);
          write(out, a[k], indent, level + 1);
        }
        newline(out, indent, level);
        out += ']';
        return;
      }
      case Value::Kind::Dictionary:
        writeObject(out, std::get<Value::Dictionary>(v.v_), nullptr, indent, level);
        return;
      // Only the Opaque alternative reaches here, since every other kind has its own case.
      default: {
        const auto& op = std::get<Value::Opaque>(v.v_);
        writeObject(out, op.fields, opaqueTypeName(op.kind), indent, level);
        return;
      }
    }
  }

  // An object with a Parse "__type" becomes its kind; anything else stays a dictionary.
  static Value fromDictionary(Value::Dictionary&& d) {
    auto type = d.find("__type");
    if (type == d.end() || !type->second.isString()) return Value(std::move(d));
    const std::string& t = type->second.string();
    if (t == "Date") {
      // A Date needs a string "iso" that Date::fromIso8601 accepts. If either check fails, the
      // whole object falls through and stays a dictionary, with "__type" still in it.
      if (auto* iso = d.count("iso") ? d.at("iso").ifString() : nullptr) {
        if (auto date = Date::fromIso8601(*iso)) return Value(*date);
      }
    } else if (t == "Data") {
      if (auto* b = d.count("base64") ? d.at("base64").ifString() : nullptr) {
        if (auto bytes = base64Decode(*b)) return Value(std::move(*bytes));
      }
    } else {
      for (auto k : {Value::Kind::File, Value::Kind::Pointer, Value::Kind::GeoPoint, Value::Kind::Bytes,
                     Value::Kind::Relation}) {
        // Opaque kinds drop "__type" from their fields because writeObject adds it back from the
        // kind, so a File round-trips to the same text.
        if (t == opaqueTypeName(k)) {
          d.erase(type);
          return Value::opaque(k, std::move(d));
        }
      }
    }
    return Value(std::move(d));
  }

  // The fast path: a validating parse into simdjson's tape, then one walk into values.
  static Value fromElement(simdjson::dom::element e) {
    using simdjson::dom::element_type;
    // Each branch uses value_unsafe because the switch on e.type() has already settled which
    // getter succeeds.
    switch (e.type()) {
      case element_type::ARRAY: {
        Value::Array a;
        simdjson::dom::array arr;
        arr = e.get_array().value_unsafe();
        a.reserve(arr.size());
        for (simdjson::dom::element x : arr) a.push_back(fromElement(x));
        return Value(std::move(a));
      }
      case element_type::OBJECT: {
        Value::Dictionary d;
        simdjson::dom::object obj = e.get_object().value_unsafe();
        for (auto field : obj) {
          // Our own writer emits keys in order, so appending at the end is the common, cheap case.
          if (d.empty() || std::string_view(d.rbegin()->first) < field.key) {
            d.emplace_hint(d.end(), std::string(field.key), fromElement(field.value));
          } else {
            // Out-of-order keys fall back to a normal insert. A repeated key overwrites the
            // earlier one, so the last occurrence in the text wins.
            d.insert_or_assign(std::string(field.key), fromElement(field.value));
          }
        }
        return fromDictionary(std::move(d));
      }
      case element_type::INT64:
        return Value(static_cast<long long>(e.get_int64().value_unsafe()));
      case element_type::UINT64: {
        // Unsigned values above INT64_MAX, such as 18446744073709551615, can't be an Integer, so
        // they become the nearest double.
        std::uint64_t u = e.get_uint64().value_unsafe();
        if (u <= std::uint64_t(std::numeric_limits<std::int64_t>::max()))
          return Value(static_cast<long long>(u));
        return Value(static_cast<double>(u));
      }
      case element_type::DOUBLE:
        return Value(e.get_double().value_unsafe());
      case element_type::STRING:
        return Value(std::string(e.get_string().value_unsafe()));
      case element_type::BOOL:
        return Value(e.get_bool().value_unsafe());
      // The remaining element type, JSON null, becomes a Null value.
      default:
        return Value();
    }
  }

  // Builds values straight from the parser's events: no intermediate document, one pass over the text.
  class Builder : public nlohmann::json_sax<json> {
   public:
    bool null() override { return add(Value()); }
    bool boolean(bool b) override { return add(Value(b)); }
    bool number_integer(number_integer_t i) override { return add(Value(static_cast<long long>(i))); }
    // This follows the same rule as the simdjson path, so both parsers give the same Value for
    // large unsigned numbers.
    bool number_unsigned(number_unsigned_t u) override {
      if (u <= std::uint64_t(std::numeric_limits<std::int64_t>::max()))
        return add(Value(static_cast<long long>(u)));
      return add(Value(static_cast<double>(u)));
    }
    bool number_float(number_float_t d, const string_t&) override { return add(Value(d)); }
    bool string(string_t& s) override { return add(Value(std::move(s))); }
    // A binary event is stored as a null value.
    bool binary(binary_t&) override { return add(Value()); }
    // Each object or array pushes a frame that collects its members. The matching end event pops
    // it and adds the finished container to the frame beneath, or to result at the top level.
    bool start_object(std::size_t) override {
      frames_.push_back(Frame{true, {}, {}, {}});
      return true;
    }
    // The key waits in the frame until the next value event, when add moves it into the
    // dictionary.
    bool key(string_t& k) override {
      frames_.back().key = std::move(k);
      return true;
    }
    bool end_object() override {
      Frame f = std::move(frames_.back());
      frames_.pop_back();
      // Objects pass through fromDictionary here too, so both parsers decode "__type" objects the
      // same way.
      return add(fromDictionary(std::move(f.dictionary)));
    }
    bool start_array(std::size_t) override {
      frames_.push_back(Frame{false, {}, {}, {}});
      return true;
    }
    bool end_array() override {
      Frame f = std::move(frames_.back());
      frames_.pop_back();
      return add(Value(std::move(f.array)));
    }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& e) override {
      // Returning false stops sax_parse, which then reports failure, and fromJson uses error_ as
      // the message.
      error_ = "malformed JSON at byte " + std::to_string(position) + ": " + e.what();
      return false;
    }
    // Set only when a value completes with no frame open, which means the whole top-level value is
    // done.
    std::optional<Value> result;
    std::string error_;

   private:
    struct Frame {
      bool isObject;
      Value::Dictionary dictionary;
      Value::Array array;
      std::string key;
    };
    // Routes a finished value to the innermost open container. A repeated object key overwrites,
    // so the last value wins, as in fromElement.
    bool add(Value v) {
      if (frames_.empty()) {
        result = std::move(v);
      } else if (frames_.back().isObject) {
        Frame& f = frames_.back();
        f.dictionary.insert_or_assign(std::move(f.key), std::move(v));
      } else {
        frames_.back().array.push_back(std::move(v));
      }
      return true;
    }
    std::vector<Frame> frames_;
  };
};

// Builds a default Value and replaces its variant, since no constructor of Value takes an Opaque.
Value Value::opaque(Kind kind, Dictionary fields) {
  Value v;
  v.v_ = Opaque{kind, std::move(fields)};
  return v;
}

// Indices follow the order of the variant's alternatives in the header: monostate, bool, int64,
// double, string, Date, Data, Array, Dictionary, Opaque. Reordering that list silently remaps
// every kind, and index 9 reports the opaque value's stored server kind.
Value::Kind Value::kind() const {
  switch (v_.index()) {
    case 0:
      return Kind::Null;
    case 1:
      return Kind::Bool;
    case 2:
      return Kind::Integer;
    case 3:
      return Kind::Double;
    case 4:
      return Kind::String;
    case 5:
      return Kind::Date;
    case 6:
      return Kind::Data;
    case 7:
      return Kind::Array;
    case 8:
      return Kind::Dictionary;
    default:
      return std::get<Opaque>(v_).kind;
  }
}

bool Value::isOpaque() const { return std::holds_alternative<Opaque>(v_); }

// The pointer refers into this value's Opaque and stays valid while the value is unchanged.
const Value::Dictionary* Value::opaqueFields() const {
  auto* o = std::get_if<Opaque>(&v_);
  return o ? &o->fields : nullptr;
}

// Non-zero numbers are true. Dates, data, containers, null and opaque kinds are always false.
bool Value::boolValue() const {
  switch (kind()) {
    case Kind::Bool:
      return std::get<bool>(v_);
    case Kind::Integer:
      return std::get<std::int64_t>(v_) != 0;
    case Kind::Double:
      return std::get<double>(v_) != 0.0;
    case Kind::String: {
      // NSString.boolValue: YES on a leading Y/y/T/t or a non-zero digit, after space, sign and zeros.
      const std::string& s = std::get<std::string>(v_);
      std::size_t i = 0;
      while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
      if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
      while (i < s.size() && s[i] == '0') ++i;
      // Examples: "  -007" skips the space, sign and zeros and reaches '7', so it is true. "000"
      // runs out and gives false. "yes" and "true" are true, while "no" is false.
      if (i >= s.size()) return false;
      char c = s[i];
      return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
    }
    default:
      return false;
  }
}

std::int64_t Value::integerValue() const {
  switch (kind()) {
    case Kind::Bool:
      return std::get<bool>(v_) ? 1 : 0;
    case Kind::Integer:
      return std::get<std::int64_t>(v_);
    case Kind::Double: {
      double d = std::get<double>(v_);
      // NaN and infinities give 0. Magnitudes from 9.2e18 up clamp to the int64 bounds, which
      // keeps the cast below in range. The rest truncate toward zero, so 2.9 gives 2 and -2.9
      // gives -2.
      if (!std::isfinite(d)) return 0;
      if (d >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
      if (d <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
      return static_cast<std::int64_t>(d);
    }
    case Kind::String:
      // Strings take their leading integer, so "42abc" gives 42 and "3.9" gives 3.
      return scanInteger(std::get<std::string>(v_));
    default:
      return 0;
  }
}

double Value::doubleValue() const {
  switch (kind()) {
    case Kind::Bool:
      return std::get<bool>(v_) ? 1.0 : 0.0;
    case Kind::Integer:
      return static_cast<double>(std::get<std::int64_t>(v_));
    case Kind::Double:
      return std::get<double>(v_);
    case Kind::String:
      // strtod reads the longest numeric prefix after leading space, so "1.5kg" gives 1.5 and a
      // non-numeric string gives 0.0.
      return std::strtod(std::get<std::string>(v_).c_str(), nullptr);
    default:
      return 0.0;
  }
}

std::optional<std::string> Value::stringValue() const {
  switch (kind()) {
    case Kind::String:
      return std::get<std::string>(v_);
    case Kind::Bool:
      return std::string(std::get<bool>(v_) ? "1" : "0");
    case Kind::Integer:
      return std::to_string(std::get<std::int64_t>(v_));
    case Kind::Double:
      // Doubles use formatDouble, so 2.0 gives "2" and 0.1 gives "0.1". Dates, data, containers,
      // null and opaque kinds give none.
      return formatDouble(std::get<double>(v_));
    default:
      return std::nullopt;
  }
}

std::optional<std::int64_t> Value::exactInt64() const {
  double d;
  switch (kind()) {
    case Kind::Integer:
      return std::get<std::int64_t>(v_);
    case Kind::Double:
      d = std::get<double>(v_);
      break;
    case Kind::String: {
      const std::string& s = std::get<std::string>(v_);
      // Leading whitespace is refused because strtoll and strtod would otherwise skip it and let "
      // 12" pass as a whole numeric string.
      if (s.empty() || std::isspace(static_cast<unsigned char>(s.front()))) return std::nullopt;
      char* end = nullptr;
      errno = 0;
      long long ll = std::strtoll(s.c_str(), &end, 10);
      // A string that is wholly an in-range integer returns at once, which keeps precision beyond
      // 2^53 that the double route would lose.
      if (errno == 0 && end == s.c_str() + s.size()) return ll;
      end = nullptr;
      // Otherwise the whole string must parse as a double, such as "12.0" or "1e3". "12.5" then
      // fails the whole-number test below, and "12abc" fails here.
      d = std::strtod(s.c_str(), &end);
      if (end != s.c_str() + s.size()) return std::nullopt;
      break;
    }
    default:
      return std::nullopt;
  }
  if (!std::isfinite(d) || d != std::floor(d)) return std::nullopt;
  // The bounds are -2^63 inclusive and 2^63 exclusive, and both are exact in double, so the cast
  // can't overflow. "9223372036854775808" overflows strtoll, parses here as 2^63 and gives none.
  if (d < -9223372036854775808.0 || d >= 9223372036854775808.0) return std::nullopt;
  return static_cast<std::int64_t>(d);
}

const Value::Array& Value::array() const {
  auto* a = ifArray();
  return a ? *a : kEmptyArray;
}
const Value::Dictionary& Value::dictionary() const {
  auto* d = ifDictionary();
  return d ? *d : kEmptyDictionary;
}
const std::string& Value::string() const {
  auto* s = ifString();
  return s ? *s : kEmptyString;
}

// The pointer refers into this value's dictionary and stays valid while the value is unchanged.
const Value* Value::find(const std::string& key) const {
  auto* d = ifDictionary();
  if (!d) return nullptr;
  auto it = d->find(key);
  return it == d->end() ? nullptr : &it->second;
}

Value Value::get(const std::string& key) const {
  const Value* v = find(key);
  return v ? *v : Value();
}

// Strings count bytes, not characters, and every other kind has size 0.
std::size_t Value::size() const {
  if (auto* a = ifArray()) return a->size();
  if (auto* d = ifDictionary()) return d->size();
  if (auto* s = ifString()) return s->size();
  if (auto* b = ifData()) return b->size();
  return 0;
}

// A null anywhere, a non-finite double or an opaque kind makes the whole tree fail. Bools,
// integers, strings, dates and data pass. Non-finite doubles are excluded because write would turn
// them into null.
bool Value::isPropertyList() const {
  switch (kind()) {
    case Kind::Null:
      return false;
    case Kind::Array:
      for (const auto& e : std::get<Array>(v_))
        if (!e.isPropertyList()) return false;
      return true;
    case Kind::Dictionary:
      for (const auto& [k, e] : std::get<Dictionary>(v_))
        if (!e.isPropertyList()) return false;
      return true;
    case Kind::Double:
      return std::isfinite(std::get<double>(v_));
    default:
      return !isOpaque();
  }
}

bool Value::Opaque::operator==(const Opaque& other) const {
  return kind == other.kind && fields == other.fields;
}

bool Value::operator==(const Value& o) const {
  // Numbers compare by value across integer and double, as NSNumber does; bool stays apart.
  if (isNumber() && o.isNumber() && kind() != o.kind()) return doubleValue() == o.doubleValue();
  // Example: Integer 1 equals Double 1.0, but Bool true differs from Integer 1, because bool is
  // not a number here and the variant alternatives differ. Arrays and dictionaries compare their
  // elements through this same operator.
  return v_ == o.v_;
}

std::string Value::toJson(bool pretty) const {
  std::string out;
  // Pretty output indents two spaces per level, and compact output has no whitespace at all.
  ValueAccess::write(out, *this, pretty ? 2 : -1, 0);
  return out;
}

// Appends compact JSON to an existing buffer, so callers building a larger text avoid a separate
// string per value.
void appendJson(std::string& out, const Value& value) { ValueAccess::write(out, value, -1, 0); }

void appendJsonString(std::string& out, std::string_view s) { ValueAccess::writeString(out, s); }

namespace {
// The decoder recurses; outside input nested deeper than this would exhaust the stack.
constexpr int kMaxJsonNesting = 256;
constexpr std::size_t kKeptParserBytes = 64 * 1024;

// Counts brackets outside string literals, skipping the character after each backslash so an
// escaped quote doesn't end a string. It checks depth only, not syntax, which the parsers check
// afterwards. With a limit of 256, a text of 257 nested '[' returns true at the 257th.
bool nestedDeeperThan(const std::string& json, int limit) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < json.size(); ++i) {
    char c = json[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}
}  // namespace

Value::Parsed Value::fromJson(const std::string& text) {
  Parsed out;
  // The depth check runs before both parsers, so an over-deep text is refused even when it would
  // otherwise parse.
  if (nestedDeeperThan(text, kMaxJsonNesting)) {
    out.error = Error{"foundation.json", 3840, "malformed JSON: nested too deeply"};
    return out;
  }
  {
    // A parser keeps buffers several times the largest text it has read: the one each thread keeps serves
    // small texts, a large one (a catalogue) gets a parser of its own that goes with it.
    thread_local simdjson::dom::parser kept;
    std::optional<simdjson::dom::parser> own;
    simdjson::dom::parser& parser = text.size() <= kKeptParserBytes ? kept : own.emplace();
    simdjson::dom::element root;
    // The tape is walked into Values right away, while the parser that holds it is still in scope.
    if (parser.parse(text).get(root) == simdjson::SUCCESS) {
      out.value = ValueAccess::fromElement(root);
      return out;
    }
  }
  // The event parser accepts what the fast path refuses on size alone (integers past 64 bits) and words the
  // errors.
  ValueAccess::Builder builder;
  bool ok = false;
  try {
    // sax_parse reports failure through Builder::parse_error and a false result. The catch covers
    // exceptions thrown instead and keeps their message.
    ok = json::sax_parse(text, &builder);
  } catch (const std::exception& e) {
    builder.error_ = std::string("malformed JSON: ") + e.what();
  }
  // Success needs both a true result and a completed top-level value.
  if (ok && builder.result) {
    out.value = std::move(builder.result);
  } else {
    // Failures from the depth check and the parser share the domain "foundation.json" and code
    // 3840. The message is the parser's own when it gave one.
    out.error = Error{"foundation.json", 3840, builder.error_.empty() ? "malformed JSON" : builder.error_};
  }
  return out;
}

const char* Value::kindName(Kind k) {
  switch (k) {
    case Kind::Null:
      return "null";
    case Kind::Bool:
      return "bool";
    case Kind::Integer:
      return "integer";
    case Kind::Double:
      return "double";
    case Kind::String:
      return "string";
    case Kind::Date:
      return "date";
    case Kind::Data:
      return "data";
    case Kind::Array:
      return "array";
    case Kind::Dictionary:
      return "dictionary";
    case Kind::File:
      return "file";
    case Kind::Pointer:
      return "pointer";
    case Kind::GeoPoint:
      return "geoPoint";
    case Kind::Bytes:
      return "bytes";
    case Kind::Relation:
      return "relation";
  }
  // Reached only for a Kind value outside the enumerators, such as one made by a cast.
  return "?";
}

// This is compact JSON, so a Date is described in its "__type" object form.
std::string Value::description() const { return toJson(false); }

}  // namespace foundation
