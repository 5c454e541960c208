#include "catalogue/RecordDecoder.h"

#include <simdjson.h>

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
        std::string& member = field == Field::Video        ? record.videoLink_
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
        od::number_type kind;
        if (value.get_number_type().get(kind)) return Held::Fault;
        WallpaperRecord::Number& member = field == Field::order ? record.order_ : record.savesCount_;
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
        std::string iso;
        bool isDate = false;
        bool plain = true;
        int count = 0;
        for (auto member : object) {
          std::string_view key;
          od::value item;
          if (member.unescaped_key().get(key) || member.value().get(item)) return Held::Fault;
          ++count;
          od::json_type itemType;
          if (item.type().get(itemType)) return Held::Fault;
          std::string_view text;
          if (itemType != od::json_type::string) {
            plain = false;
          } else if (key == "iso") {
            if (item.get_string().get(text)) return Held::Fault;
            iso.assign(text);
          } else if (key == "__type") {
            if (item.get_string().get(text)) return Held::Fault;
            isDate = text == "Date";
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
          (field == Field::titles ? record.titles_ : record.selectedCountries_) = std::move(strings);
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
  static void name(WallpaperRecord& record, std::string className, std::string objectId) {
    record.className_ = std::move(className);
    record.objectId_ = std::move(objectId);
  }
};

bool RecordDecoderFields::readValues(od::object& values, WallpaperRecord& record) {
  Value::Dictionary text;
  for (auto member : values) {
    std::string_view key;
    od::value value;
    if (member.unescaped_key().get(key) || member.value().get(value)) return false;
    // The general decoder reads a dictionary with "__type" as a server value: left to it.
    if (key == "__type") return false;
    std::string_view raw;
    const auto field = WallpaperRecord::fieldOf(key);
    if (field) {
      using Held = RecordDecoderFields::Held;
      const Held held = RecordDecoderFields::read(*field, value, record, raw);
      if (held == Held::Fault) return false;
      if (held == Held::Yes) {
        text.erase(std::string(key));  // a repeated key: the last one holds, as in the general decoder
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
      text.erase(std::string(key));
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
    std::optional<std::string> className;
    std::optional<std::string> objectId;
    std::optional<WallpaperRecord> record;
    for (auto member : fields) {
      std::string_view key;
      od::value value;
      if (member.unescaped_key().get(key) || member.value().get(value)) return std::nullopt;
      if (key == "__type") return std::nullopt;
      od::json_type valueType;
      if (value.type().get(valueType)) return std::nullopt;
      if ((key == "className" || key == "id") && valueType == od::json_type::string) {
        std::string_view text;
        if (value.get_string().get(text)) return std::nullopt;
        (key == "id" ? objectId : className) = std::string(text);
        continue;
      }
      if (key == "values" && valueType == od::json_type::object) {
        od::object values;
        if (value.get_object().get(values)) return std::nullopt;
        record.emplace(std::string(), std::string());
        if (!RecordDecoderFields::readValues(values, *record)) return std::nullopt;
        continue;
      }
      // Any other key, or one of the three holding another kind: read only to see that it is well formed.
      if (key == "className") className.reset();
      if (key == "id") objectId.reset();
      if (key == "values") record.reset();
      if (!isGeneralValue(value)) return std::nullopt;
    }
    if (!className || !objectId || !record) {
      ++result.skipped;
      continue;
    }
    RecordDecoderFields::name(*record, std::move(*className), std::move(*objectId));
    result.records.push_back(std::make_shared<WallpaperRecord>(std::move(*record)));
  }
  // Text after the list: the general decoder refuses the whole value.
  const char* trailing = nullptr;
  if (!document.current_location().get(trailing)) return std::nullopt;
  return result;
}

}  // namespace tesvane
