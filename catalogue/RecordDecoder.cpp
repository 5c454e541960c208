#include "catalogue/RecordDecoder.h"

#include <simdjson.h>

#include <cstring>
#include <limits>
#include <string>

namespace tesvane {

namespace {

namespace od = simdjson::ondemand;
using foundation::Value;
using Field = WallpaperRecord::Field;

// A value read by the general decoder from its own text; none when that reads no property list (the
// general road would refuse the whole snapshot then).
std::optional<Value> generalValue(std::string_view raw) {
  auto parsed = Value::fromJson(std::string(raw));
  if (!parsed || !parsed.value->isPropertyList()) return std::nullopt;
  return std::move(*parsed.value);
}

// The text of the value at hand (an array or object is consumed).
bool rawOf(od::value& value, od::json_type type, std::string_view& raw) {
  if (type == od::json_type::array) {
    od::array array;
    return !value.get_array().get(array) && !array.raw_json().get(raw);
  }
  if (type == od::json_type::object) {
    od::object object;
    return !value.get_object().get(object) && !object.raw_json().get(raw);
  }
  raw = value.raw_json_token();
  return true;
}

bool isGeneralValue(od::value& value) {
  od::json_type type;
  std::string_view raw;
  return !value.type().get(type) && rawOf(value, type, raw) && generalValue(raw).has_value();
}

// A comparison the compiler unrolls against a literal: keys are compared a few times a record.
inline bool is(std::string_view text, std::string_view literal) {
  return text.size() == literal.size() && std::memcmp(text.data(), literal.data(), literal.size()) == 0;
}

// A key is taken from the text itself when it holds no escape: decoding each of the snapshot's keys into the
// parser's own buffer first took a tenth of a restore.
bool keyOf(od::field& member, std::string_view& key) {
  const char* start = member.key().raw();
  const char* end = start;
  while (*end != '"' && *end != '\\') ++end;  // the text's strings are closed, or it would not have parsed
  if (*end == '"') {
    key = std::string_view(start, static_cast<std::size_t>(end - start));
    return true;
  }
  return !member.unescaped_key().get(key);
}

}  // namespace

// Fills a record's members straight from the parser.
class RecordDecoderFields {
 public:
  enum class Held { Yes, No, Fault };
  // Holds a field's value in its member when it is of the member's kind, as `WallpaperRecord::hold` would
  // from the general value; otherwise gives its text.
  static Held read(Field field, od::value& value, WallpaperRecord& record, std::string_view& raw) {
    od::json_type type;
    if (value.type().get(type)) return Held::Fault;
    switch (field) {
      case Field::Video:
      case Field::categories:
      case Field::ipadRetina_RU: {
        if (type != od::json_type::string) break;
        std::string_view text;
        if (value.get_string().get(text)) return Held::Fault;
        std::string& member = field == Field::Video        ? record.rareToChange().videoLink
                              : field == Field::categories ? record.categories_
                                                           : record.imageLink_;
        member.assign(text);
        return held(field, record);
      }
      case Field::isSecretWallpaper:
        if (type != od::json_type::boolean) break;
        if (value.get_bool().get(record.isSecret_)) return Held::Fault;
        return held(field, record);
      case Field::order:
      case Field::savesCount: {
        if (type != od::json_type::number) break;
        WallpaperRecord::Number& member = field == Field::order ? record.order_ : record.savesCount_;
        // Nearly always an integer that fits: read as one at once (a refusal leaves the value unread).
        if (std::int64_t integer; !value.get_int64().get(integer)) {
          member = integer;
          return held(field, record);
        }
        od::number_type kind;
        if (value.get_number_type().get(kind)) return Held::Fault;
        if (kind == od::number_type::signed_integer) {
          std::int64_t integer;
          if (value.get_int64().get(integer)) return Held::Fault;
          member = integer;
        } else if (kind == od::number_type::unsigned_integer) {
          std::uint64_t integer;
          if (value.get_uint64().get(integer)) return Held::Fault;
          // Past the signed range the general decoder gives a double.
          if (integer <= std::uint64_t(std::numeric_limits<std::int64_t>::max())) {
            member = static_cast<std::int64_t>(integer);
          } else {
            member = static_cast<double>(integer);
          }
        } else if (kind == od::number_type::floating_point_number) {
          double real;
          if (value.get_double().get(real)) return Held::Fault;
          member = real;
        } else {
          break;  // too large for 64 bits: the general decoder reads it
        }
        return held(field, record);
      }
      case Field::availableFrom: {
        if (type != od::json_type::object) break;
        od::object object;
        if (value.get_object().get(object)) return Held::Fault;
        // {"iso": "...", "__type": "Date"} in either order, nothing else.
        std::string_view iso;
        bool isDate = false;
        bool plain = true;
        int count = 0;
        for (auto element : object) {
          od::field member;
          std::string_view key;
          if (std::move(element).get(member) || !keyOf(member, key)) return Held::Fault;
          od::value item = std::move(member).value();
          ++count;
          od::json_type itemType;
          if (item.type().get(itemType)) return Held::Fault;
          std::string_view text;
          if (itemType != od::json_type::string) {
            plain = false;
          } else if (is(key, "iso")) {
            if (item.get_string().get(iso)) return Held::Fault;
          } else if (is(key, "__type")) {
            if (item.get_string().get(text)) return Held::Fault;
            isDate = is(text, "Date");
          } else {
            plain = false;
          }
        }
        if (plain && isDate && count == 2) {
          if (auto date = foundation::Date::fromIso8601(iso)) {
            record.availableFrom_ = *date;
            return held(field, record);
          }
        }
        if (object.reset().error() || object.raw_json().get(raw)) return Held::Fault;
        return Held::No;
      }
      case Field::selectedCountries:
      case Field::titles: {
        if (type != od::json_type::array) break;
        od::array array;
        if (value.get_array().get(array)) return Held::Fault;
        std::vector<std::string> strings;
        bool allStrings = true;
        for (auto element : array) {
          od::value item;
          od::json_type itemType;
          if (element.get(item) || item.type().get(itemType)) return Held::Fault;
          if (itemType != od::json_type::string) {
            allStrings = false;
            continue;
          }
          std::string_view text;
          if (item.get_string().get(text)) return Held::Fault;
          strings.emplace_back(text);
        }
        if (allStrings) {
          (field == Field::titles ? record.rareToChange().titles : record.rareToChange().selectedCountries) =
              std::move(strings);
          return held(field, record);
        }
        if (array.reset().error() || array.raw_json().get(raw)) return Held::Fault;
        return Held::No;
      }
    }
    return rawOf(value, type, raw) ? Held::No : Held::Fault;
  }

  static Held held(Field field, WallpaperRecord& record) {
    record.held_ |= WallpaperRecord::bit(field);
    return Held::Yes;
  }
  static bool readValues(od::object& values, WallpaperRecord& record);
  static void name(WallpaperRecord& record, bool className, std::string_view text) {
    (className ? record.className_ : record.objectId_).assign(text);
  }
  // A record of the same name holding no keys yet.
  static WallpaperRecordPtr renamed(const WallpaperRecord& record) {
    return std::make_shared<WallpaperRecord>(record.className_, record.objectId_);
  }
};

bool RecordDecoderFields::readValues(od::object& values, WallpaperRecord& record) {
  Value::Dictionary text;
  for (auto element : values) {
    od::field member;
    std::string_view key;
    if (std::move(element).get(member) || !keyOf(member, key)) return false;
    od::value value = std::move(member).value();
    // The general decoder reads a dictionary with "__type" as a server value: left to it.
    if (is(key, "__type")) return false;
    std::string_view raw;
    const auto field = WallpaperRecord::fieldOf(key);
    if (field) {
      using Held = RecordDecoderFields::Held;
      const Held held = RecordDecoderFields::read(*field, value, record, raw);
      if (held == Held::Fault) return false;
      if (held == Held::Yes) {
        // A repeated key: the last one holds, as in the general decoder.
        if (!text.empty()) text.erase(std::string(key));
        continue;
      }
      record.clearHeld(*field);
    } else {
      od::json_type type;
      if (value.type().get(type) || !rawOf(value, type, raw)) return false;
    }
    auto general = generalValue(raw);
    if (!general) return false;
    // What the general decoder makes of another shape may still be of the member's kind (a date with
    // more keys, an integer past 64 bits).
    if (field && record.hold(*field, *general)) {
      if (!text.empty()) text.erase(std::string(key));
      continue;
    }
    text.insert_or_assign(std::string(key), std::move(*general));
  }
  if (!text.empty()) record.setTextKeys(text);
  return true;
}

std::optional<RecordDecoder::Result> RecordDecoder::decodeSnapshot(const std::string& json) {
  std::optional<simdjson::padded_string> copy;
  if (json.capacity() - json.size() < simdjson::SIMDJSON_PADDING) copy.emplace(json);
  const simdjson::padded_string_view text =
      copy ? simdjson::padded_string_view(*copy)
           : simdjson::padded_string_view(json.data(), json.size(), json.capacity());
  // A parser of its own: its buffers grow with the text and go with it.
  od::parser parser;
  od::document document;
  od::json_type rootType;
  if (parser.iterate(text).get(document) || document.type().get(rootType)) return std::nullopt;
  if (rootType != od::json_type::array) return std::nullopt;
  od::array elements;
  if (document.get_array().get(elements)) return std::nullopt;

  Result result;
  // A catalogue record takes a few hundred bytes of text: room for about as many records as that allows,
  // instead of a dozen copies of the growing list.
  result.records.reserve(json.size() / 256);
  for (auto item : elements) {
    od::value element;
    od::json_type type;
    if (item.get(element) || element.type().get(type)) return std::nullopt;
    if (type != od::json_type::object) {
      if (!isGeneralValue(element)) return std::nullopt;
      ++result.skipped;
      continue;
    }
    od::object fields;
    if (element.get_object().get(fields)) return std::nullopt;
    // Made at once and filled in place: the record is read straight into the catalogue's own allocation.
    auto record = std::make_shared<WallpaperRecord>(std::string(), std::string());
    bool hasClassName = false;
    bool hasObjectId = false;
    bool hasValues = false;
    for (auto field : fields) {
      od::field member;
      std::string_view key;
      if (std::move(field).get(member) || !keyOf(member, key)) return std::nullopt;
      od::value value = std::move(member).value();
      if (is(key, "__type")) return std::nullopt;
      const bool isClassName = is(key, "className");
      const bool isObjectId = !isClassName && is(key, "id");
      const bool isValues = !isClassName && !isObjectId && is(key, "values");
      od::json_type valueType;
      if (value.type().get(valueType)) return std::nullopt;
      if ((isClassName || isObjectId) && valueType == od::json_type::string) {
        std::string_view text;
        if (value.get_string().get(text)) return std::nullopt;
        RecordDecoderFields::name(*record, isClassName, text);
        (isClassName ? hasClassName : hasObjectId) = true;
        continue;
      }
      if (isValues && valueType == od::json_type::object) {
        od::object values;
        if (value.get_object().get(values)) return std::nullopt;
        if (hasValues) record = RecordDecoderFields::renamed(*record);  // a repeated key: the last one holds
        hasValues = true;
        if (!RecordDecoderFields::readValues(values, *record)) return std::nullopt;
        continue;
      }
      // Any other key, or one of the three holding another kind: read only to see that it is well formed.
      if (isClassName) hasClassName = false;
      if (isObjectId) hasObjectId = false;
      if (isValues && hasValues) {
        record = RecordDecoderFields::renamed(*record);
        hasValues = false;
      }
      if (!isGeneralValue(value)) return std::nullopt;
    }
    if (!hasClassName || !hasObjectId || !hasValues) {
      ++result.skipped;
      continue;
    }
    result.records.push_back(std::move(record));
  }
  // Text after the list: the general decoder refuses the whole value.
  const char* trailing = nullptr;
  if (!document.current_location().get(trailing)) return std::nullopt;
  return result;
}

}  // namespace tesvane
