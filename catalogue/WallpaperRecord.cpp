/*
 * Keeps one server record compactly: the nine keys every list reads live in typed members flagged
 * by `held_`, and every other key, or one of those keys with a value of another kind, lives in one
 * JSON text flagged by `inText_`. Writes go through `fieldOf` and `hold`. A value that fits its
 * member is stored there, and anything else goes through `setTextKeys`, so a key is never in both
 * places at once. Reads check the two flag sets first and decode the text only when they must.
 * Snapshot output filters the text keys and merges them with the members in key order.
 */
#include "catalogue/WallpaperRecord.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/JsonText.h"
#include "platform/foundation/TimeZone.h"
#include "platform/parse/Object.h"

namespace tesvane {

namespace {

using foundation::Value;
using Field = WallpaperRecord::Field;

// Indexed by the `Field` value, so the entries follow the enum order. That order is also ascending
// byte order ("Video" sorts first because uppercase letters sort before lowercase). `allKeys` and
// `appendSnapshotJson` rely on this when they merge member keys with the sorted text keys.
const std::array<std::string, WallpaperRecord::kFieldCount>& fieldKeys() {
  static const std::array<std::string, WallpaperRecord::kFieldCount> keys{
      "Video", "availableFrom", "categories",        "ipadRetina_RU", "isSecretWallpaper",
      "order", "savesCount",    "selectedCountries", "titles"};
  return keys;
}

// An empty list counts as a list of strings. Any single non-string element sends the whole value
// to the text instead.
bool isStringList(const Value& value) {
  const Value::Array* elements = value.ifArray();
  if (!elements) return false;
  for (const auto& element : *elements) {
    if (!element.isString()) return false;
  }
  return true;
}

// Non-string elements are skipped, not converted. A text-kept list such as ["de", 3] therefore
// reads as ["de"] through `stringsForField`.
std::vector<std::string> stringsOf(const Value::Array& elements) {
  std::vector<std::string> strings;
  strings.reserve(elements.size());
  for (const auto& element : elements) {
    if (element.isString()) strings.push_back(element.string());
  }
  return strings;
}

// Keeps the integer or double kind of the stored number, so reading the value back gives the same
// kind the server sent.
Value numberValue(const std::variant<std::int64_t, double>& number) {
  if (const auto* integer = std::get_if<std::int64_t>(&number))
    return Value(static_cast<long long>(*integer));
  return Value(std::get<double>(number));
}

// Writes the strings straight into `out`, comma-separated with no spaces, so a held list is
// written without building a `Value` array first.
void appendStrings(std::string& out, const std::vector<std::string>& strings) {
  if (strings.empty()) {
    out += "[]";
    return;
  }
  out += '[';
  for (std::size_t i = 0; i < strings.size(); ++i) {
    if (i) out += ',';
    foundation::appendJsonString(out, strings[i]);
  }
  out += ']';
}

}  // namespace

// Records without rare data all share one empty static `Rare`, so reading never allocates.
const WallpaperRecord::Rare& WallpaperRecord::rare() const {
  static const Rare none;
  return rare_.p ? *rare_.p : none;
}

// Allocates `Rare` on the first write only. After that, the record keeps it even when every rare
// member is emptied again.
WallpaperRecord::Rare& WallpaperRecord::rareToChange() {
  if (!rare_.p) rare_.p = std::make_unique<Rare>();
  return *rare_.p;
}

const std::string& WallpaperRecord::keyOf(Field field) {
  return fieldKeys()[static_cast<std::size_t>(field)];
}

// Example: "savesCount" has length 10, so at most two comparisons are made before the answer. A
// key of length 7 gives none at once.
std::optional<Field> WallpaperRecord::fieldOf(std::string_view key) {
  // Told apart by length and first letter before any comparison: most keys asked for are not fields.
  switch (key.size()) {
    case 5:
      if (key == "Video") return Field::Video;
      if (key == "order") return Field::order;
      break;
    case 6:
      if (key == "titles") return Field::titles;
      break;
    case 10:
      if (key == "categories") return Field::categories;
      if (key == "savesCount") return Field::savesCount;
      break;
    case 13:
      if (key == "availableFrom") return Field::availableFrom;
      if (key == "ipadRetina_RU") return Field::ipadRetina_RU;
      break;
    case 17:
      if (key == "isSecretWallpaper") return Field::isSecretWallpaper;
      if (key == "selectedCountries") return Field::selectedCountries;
      break;
    default:
      break;
  }
  return std::nullopt;
}

// `updatedAt` is stored as given. The data is split into members and text by `assignData`.
WallpaperRecord::WallpaperRecord(std::string className, std::string objectId,
                                 std::optional<foundation::Date> updatedAt, Value::Dictionary data)
    : className_(std::move(className)), objectId_(std::move(objectId)), updatedAt_(updatedAt) {
  if (!data.empty()) assignData(std::move(data));  // a new record holds nothing yet
}

// Takes the object's class name, id, update time and data, so the record does not depend on the
// server object afterwards.
WallpaperRecordPtr WallpaperRecord::recordWithParseObject(const parse::Object& object) {
  return std::make_shared<WallpaperRecord>(object.className(), object.objectId(), object.updatedAt(),
                                           object.data());
}

WallpaperRecordPtr WallpaperRecord::objectWithoutDataWithClassName(const std::string& className,
                                                                   const std::string& objectId) {
  return std::make_shared<WallpaperRecord>(className, objectId);
}

// On a kind mismatch this returns false and changes neither the member nor `held_`, so the caller
// keeps the key in the text. Examples: "order": 3 is held as the integer 3, "order": 2.5 is held
// as a double, and "order": "3" or a non-finite double returns false.
bool WallpaperRecord::hold(Field field, Value& value) {
  switch (field) {
    case Field::Video:
    case Field::categories:
    case Field::ipadRetina_RU: {
      if (!value.isString()) return false;
      // Only "Video" has its member inside `Rare`, so holding it allocates `Rare`. The other two
      // strings are plain members.
      std::string& member = field == Field::Video        ? rareToChange().videoLink
                            : field == Field::categories ? categories_
                                                         : imageLink_;
      member = *value.ifString();
      break;
    }
    case Field::availableFrom:
      if (!value.isDate()) return false;
      availableFrom_ = *value.ifDate();
      break;
    case Field::isSecretWallpaper:
      if (!value.isBool()) return false;
      isSecret_ = *value.ifBool();
      break;
    case Field::order:
    case Field::savesCount: {
      Number& member = field == Field::order ? order_ : savesCount_;
      if (value.isInteger()) {
        member = value.integerValue();
      } else if (value.isDouble() && std::isfinite(value.doubleValue())) {
        member = value.doubleValue();
      } else {
        return false;
      }
      break;
    }
    case Field::selectedCountries:
    case Field::titles: {
      if (!isStringList(value)) return false;
      (field == Field::titles ? rareToChange().titles : rareToChange().selectedCountries) =
          stringsOf(value.array());
      break;
    }
  }
  // Reached only on success: every failing case has already returned.
  held_ |= bit(field);
  return true;
}

// Builds a new `Value` from the member each time. The two lists are copied element by element into
// an array.
Value WallpaperRecord::heldValue(Field field) const {
  switch (field) {
    case Field::Video:
      return Value(rare().videoLink);
    case Field::categories:
      return Value(categories_);
    case Field::ipadRetina_RU:
      return Value(imageLink_);
    case Field::availableFrom:
      return Value(availableFrom_);
    case Field::isSecretWallpaper:
      return Value(isSecret_);
    case Field::order:
      return numberValue(order_);
    case Field::savesCount:
      return numberValue(savesCount_);
    case Field::selectedCountries:
      return Value(Value::Array(rare().selectedCountries.begin(), rare().selectedCountries.end()));
    case Field::titles:
      return Value(Value::Array(rare().titles.begin(), rare().titles.end()));
  }
  // Reached only for a value outside the enum.
  return Value();
}

// Clearing an unheld field does nothing. Swapping with an empty container releases the memory,
// which matters across thousands of records. The number, date and Boolean members keep their old
// contents, but no reader looks at them once the bit is cleared.
void WallpaperRecord::clearHeld(Field field) {
  if (!(held_ & bit(field))) return;
  held_ &= std::uint16_t(~bit(field));
  switch (field) {
    case Field::Video:
      if (rare_.p) std::string().swap(rare_.p->videoLink);
      break;
    case Field::categories:
      std::string().swap(categories_);
      break;
    case Field::ipadRetina_RU:
      std::string().swap(imageLink_);
      break;
    case Field::selectedCountries:
      if (rare_.p) std::vector<std::string>().swap(rare_.p->selectedCountries);
      break;
    case Field::titles:
      if (rare_.p) std::vector<std::string>().swap(rare_.p->titles);
      break;
    default:
      break;
  }
}

// Decodes the whole text on every call. A method that needs several text keys should call this
// once and keep the dictionary.
Value::Dictionary WallpaperRecord::textKeys() const {
  const std::string& text = rare().text;
  if (text.empty()) return {};
  auto parsed = Value::fromJson(text);
  // The text is this record's own writing; it always reads back.
  if (!parsed || !parsed.value->isDictionary()) return {};
  return std::move(*parsed.value->ifDictionary());
}

// Both flag sets are recomputed from the new keys. Here a field name in the text means that
// field's value is of another kind than its member.
void WallpaperRecord::setTextKeys(const Value::Dictionary& keys) {
  inText_ = 0;
  textIsSnapshotClean_ = true;
  for (const auto& [key, value] : keys) {
    if (auto field = fieldOf(key)) inText_ |= bit(*field);
    // One "icon" key or one value that is not a property list makes `snapshotCopy` build a
    // filtered copy.
    if (key == "icon" || !value.isPropertyList()) textIsSnapshotClean_ = false;
  }
  // With no keys left, only existing text is released, so a record without `Rare` stays without
  // it.
  if (keys.empty()) {
    if (rare_.p) std::string().swap(rare_.p->text);
  } else {
    std::string& text = rareToChange().text;
    text.clear();
    foundation::appendJson(text, Value(keys));
    // Trims spare capacity left by repeated appends, because the text lives as long as the record
    // does.
    text.shrink_to_fit();
  }
}

void WallpaperRecord::assignData(Value::Dictionary data) {
  // Every member is cleared first, so a key missing from the new data does not keep its old value.
  for (int f = 0; f < kFieldCount; ++f) clearHeld(static_cast<Field>(f));
  Value::Dictionary rest;
  for (auto& [key, value] : data) {
    // A field whose value fits its member is held and skipped here. Every other key moves into the
    // text dictionary.
    if (auto field = fieldOf(key); field && hold(*field, value)) continue;
    // `data` is walked in key order, so each key belongs at the end of `rest` and the hint saves
    // the search.
    rest.emplace_hint(rest.end(), key, std::move(value));
  }
  setTextKeys(rest);
}

// Member keys come out sorted because the `Field` order is key order. Text keys come sorted from
// the dictionary. A key is never in both lists, so the result has no duplicates.
std::vector<std::string> WallpaperRecord::allKeys() const {
  std::vector<std::string> keys;
  for (int f = 0; f < kFieldCount; ++f) {
    if (held_ & bit(static_cast<Field>(f))) keys.push_back(keyOf(static_cast<Field>(f)));
  }
  if (rare().text.empty()) return keys;
  const std::size_t held = keys.size();
  for (const auto& [key, value] : textKeys()) keys.push_back(key);
  // Joins the two sorted runs: members in `[0, held)` and text keys after them.
  std::inplace_merge(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(held), keys.end());
  return keys;
}

std::optional<Value> WallpaperRecord::objectForKey(const std::string& key) const {
  const auto field = fieldOf(key);
  if (field) {
    // A held field never touches the text. A field that is neither held nor in the text answers
    // none without decoding anything.
    if (held_ & bit(*field)) return heldValue(*field);
    if (!(inText_ & bit(*field))) return std::nullopt;
  }
  if (rare().text.empty()) return std::nullopt;
  Value::Dictionary keys = textKeys();
  auto found = keys.find(key);
  if (found == keys.end()) return std::nullopt;
  return std::move(found->second);
}

bool WallpaperRecord::containsKey(const std::string& key) const {
  if (auto field = fieldOf(key)) return has(*field);
  // For non-field keys, empty text answers false before anything is decoded.
  return !rare().text.empty() && textKeys().count(key) != 0;
}

// Example: setObject("5", "order") fails `hold`, clears any held order, and writes "order":"5"
// into the text, which sets its `inText_` bit. A later setObject(7, "order") holds 7 and then
// erases the text copy.
void WallpaperRecord::setObject(Value value, const std::string& key) {
  const auto field = fieldOf(key);
  if (field && hold(*field, value)) {
    // Without this erase, the stale text value would remain, and `allKeys` would list the key
    // twice.
    if (inText_ & bit(*field)) {
      Value::Dictionary keys = textKeys();
      keys.erase(key);
      setTextKeys(keys);
    }
    return;
  }
  // The old member value must go, or `objectForKey` would answer it instead of the new text value.
  if (field) clearHeld(*field);
  Value::Dictionary keys = textKeys();
  keys.insert_or_assign(key, std::move(value));
  setTextKeys(keys);
}

// Clears both places. The text is rewritten only when the key was actually in it.
void WallpaperRecord::removeObjectForKey(const std::string& key) {
  const auto field = fieldOf(key);
  if (field) {
    clearHeld(*field);
    if (!(inText_ & bit(*field))) return;
  }
  if (rare().text.empty()) return;
  Value::Dictionary keys = textKeys();
  if (keys.erase(key)) setTextKeys(keys);
}

// `emplace` never meets an existing key, since held keys are never in the text.
Value::Dictionary WallpaperRecord::dictionaryRepresentation() const {
  Value::Dictionary data = textKeys();
  for (int f = 0; f < kFieldCount; ++f) {
    const auto field = static_cast<Field>(f);
    if (held_ & bit(field)) data.emplace(keyOf(field), heldValue(field));
  }
  return data;
}

// Held numbers are converted directly without building a `Value`. Other held fields convert
// through `Value`, and text-kept values through `objectForKey`. An absent key gives 0.0.
double WallpaperRecord::doubleForField(Field field) const {
  if (held_ & bit(field)) {
    if (field == Field::order || field == Field::savesCount) {
      const Number& number = field == Field::order ? order_ : savesCount_;
      if (const auto* integer = std::get_if<std::int64_t>(&number)) return static_cast<double>(*integer);
      return std::get<double>(number);
    }
    return heldValue(field).doubleValue();
  }
  if (!(inText_ & bit(field))) return 0.0;
  auto value = objectForKey(keyOf(field));
  return value ? value->doubleValue() : 0.0;
}

// A held double is converted through `Value::integerValue`, so the result matches the conversion
// used for text-kept numbers.
std::int64_t WallpaperRecord::integerForField(Field field) const {
  if (held_ & bit(field)) {
    if (field == Field::order || field == Field::savesCount) {
      const Number& number = field == Field::order ? order_ : savesCount_;
      if (const auto* integer = std::get_if<std::int64_t>(&number)) return *integer;
      return Value(std::get<double>(number)).integerValue();
    }
    return heldValue(field).integerValue();
  }
  if (!(inText_ & bit(field))) return 0;
  auto value = objectForKey(keyOf(field));
  return value ? value->integerValue() : 0;
}

double WallpaperRecord::doubleForKey(const std::string& key) const {
  if (auto field = fieldOf(key)) return doubleForField(*field);
  auto value = objectForKey(key);
  return value ? value->doubleValue() : 0.0;
}

std::int64_t WallpaperRecord::integerForKey(const std::string& key) const {
  if (auto field = fieldOf(key)) return integerForField(*field);
  auto value = objectForKey(key);
  return value ? value->integerValue() : 0;
}

// A held field that is not one of the two lists answers none.
std::optional<std::vector<std::string>> WallpaperRecord::stringsForField(Field field) const {
  if (held_ & bit(field)) {
    if (field == Field::selectedCountries) return rare().selectedCountries;
    if (field == Field::titles) return rare().titles;
    return std::nullopt;
  }
  if (!(inText_ & bit(field))) return std::nullopt;
  auto value = objectForKey(keyOf(field));
  if (!value || !value->isArray()) return std::nullopt;
  return stringsOf(value->array());
}

// Fetches into a separate server object. On error, the record's data and update time stay exactly
// as they were.
std::optional<foundation::Error> WallpaperRecord::fetch(double timeout) {
  auto object = parse::Object::objectWithoutDataWithClassName(className_, objectId_);
  if (auto error = object->fetch(timeout)) return error;
  assignData(object->data());
  // An update time the server does not report leaves the previous one in place.
  if (object->updatedAt()) updatedAt_ = object->updatedAt();
  return std::nullopt;
}

// The secret flag goes through its own path. Other held fields convert their member value, and any
// remaining key is read through `objectForKey`.
bool WallpaperRecord::isBoolTrueAndExist(const std::string& key) const {
  const auto field = fieldOf(key);
  if (field == Field::isSecretWallpaper) return isSecretWallpaper();
  if (field && (held_ & bit(*field))) return heldValue(*field).boolValue();
  auto value = objectForKey(key);
  return value && value->boolValue();
}

// Reads the Boolean member directly when held. A text-kept value of another kind is converted, and
// an absent key reads as false.
bool WallpaperRecord::isSecretWallpaper() const {
  // Asked for every record of every list build.
  if (held_ & bit(Field::isSecretWallpaper)) return isSecret_;
  if (!(inText_ & bit(Field::isSecretWallpaper))) return false;
  auto value = objectForKey(keyOf(Field::isSecretWallpaper));
  return value && value->boolValue();
}

bool WallpaperRecord::isPromoWallpaper() const { return className_ == "PromoWallpapers"; }

std::optional<std::string> WallpaperRecord::getUrlFromPromo() const {
  if (!isPromoWallpaper()) return std::nullopt;
  const Value::Dictionary keys = textKeys();
  const Value* appName = keys.count("appName") ? &keys.at("appName") : nullptr;
  const Value* wallpaperId = keys.count("wallpaperId") ? &keys.at("wallpaperId") : nullptr;
  // Half a link would open the other app somewhere unintended.
  if (!appName || !wallpaperId) return std::nullopt;
  const auto app = appName->stringValue();
  const auto id = wallpaperId->stringValue();
  if (!app || !id || app->empty() || id->empty()) return std::nullopt;
  return *app + "item/" + *id;
}

// Example: "availableFrom" stored as 10:00, a device at UTC+3, and now 08:00 UTC. The shifted now
// is 11:00, so the span is 1 hour.
foundation::DateComponents WallpaperRecord::getTimeArrayToAvailable() const {
  const foundation::Date* from = availableFrom();
  if (!from) return {};
  const foundation::Date now = foundation::Date::now();
  const foundation::Date shiftedNow =
      now.dateByAddingTimeInterval(foundation::TimeZone::local().secondsFromGMT(now));
  using foundation::CalendarUnit;
  return foundation::Calendar::current().components(
      CalendarUnit::Day | CalendarUnit::Hour | CalendarUnit::Minute | CalendarUnit::Second, *from,
      shiftedNow);
}

// Only a positive component counts. An empty span (no "availableFrom") or an all-zero span (the
// exact second) reads as not available.
bool WallpaperRecord::isWallpaperAvailable() const {
  const foundation::DateComponents span = getTimeArrayToAvailable();
  return span.day.value_or(0) > 0 || span.hour.value_or(0) > 0 || span.minute.value_or(0) > 0 ||
         span.second.value_or(0) > 0;
}

// "icon" and null values are dropped silently. Only dropped non-property-list values are printed,
// and only when asked.
Value::Dictionary WallpaperRecord::snapshotTextKeys(bool printDropped) const {
  Value::Dictionary keys = textKeys();
  for (auto it = keys.begin(); it != keys.end();) {
    const Value& value = it->second;
    if (it->first == "icon" || value.isNull()) {
      it = keys.erase(it);
      continue;
    }
    // Defaults and iCloud take property lists only: one server file, pointer or geo point would make the
    // whole snapshot unwritable.
    if (!value.isPropertyList()) {
      if (printDropped) {
        foundation::print("snapshot: dropped key " + it->first + " of " + objectId_ + " (" +
                          Value::kindName(value.kind()) + ")");
      }
      it = keys.erase(it);
      continue;
    }
    ++it;
  }
  return keys;
}

// Held values need no filtering because every member kind is a string, date, Boolean, number or
// string list.
Value::Dictionary WallpaperRecord::snapshotValues() const {
  Value::Dictionary values = snapshotTextKeys(true);
  for (int f = 0; f < kFieldCount; ++f) {
    const auto field = static_cast<Field>(f);
    if (held_ & bit(field)) values.emplace(keyOf(field), heldValue(field));
  }
  return values;
}

// Returns the shared record itself when there is nothing to strip. Otherwise it makes a copy, and
// `RarePart` copies the rare data deeply, so changing the copy leaves this record unchanged.
WallpaperRecordPtr WallpaperRecord::snapshotCopy(const WallpaperRecordPtr& self) const {
  if (!updatedAt_ && textIsSnapshotClean_) return self;
  auto copy = std::make_shared<WallpaperRecord>(*this);
  copy->updatedAt_.reset();
  if (!textIsSnapshotClean_) copy->setTextKeys(snapshotTextKeys(false));
  return copy;
}

// Writes the text directly instead of building a `Value` for the whole element.
void WallpaperRecord::appendSnapshotJson(std::string& out) const {
  out += R"({"className":)";
  foundation::appendJsonString(out, className_);
  out += R"(,"id":)";
  foundation::appendJsonString(out, objectId_);
  out += R"(,"values":)";
  const Value::Dictionary text = rare().text.empty() ? Value::Dictionary{} : snapshotTextKeys(true);
  // "{}}" closes both the empty values object and the element.
  if (held_ == 0 && text.empty()) {
    out += "{}}";
    return;
  }
  // Members and text keys, merged in key order as the general writer orders a dictionary.
  out += '{';
  bool first = true;
  auto member = [&](const std::string& key) {
    if (!first) out += ',';
    first = false;
    foundation::appendJsonString(out, key);
    out += ':';
  };
  auto textEntry = text.begin();
  for (int f = 0; f < kFieldCount; ++f) {
    const auto field = static_cast<Field>(f);
    if (!(held_ & bit(field))) continue;
    const std::string& key = keyOf(field);
    // Example: text keys "appName" and "zeta", with held "categories" and "order". The output
    // order is "appName", "categories", "order", and then "zeta" from the final loop.
    for (; textEntry != text.end() && textEntry->first < key; ++textEntry) {
      member(textEntry->first);
      foundation::appendJson(out, textEntry->second);
    }
    member(key);
    switch (field) {
      case Field::Video:
        foundation::appendJsonString(out, rare().videoLink);
        break;
      case Field::categories:
        foundation::appendJsonString(out, categories_);
        break;
      case Field::ipadRetina_RU:
        foundation::appendJsonString(out, imageLink_);
        break;
      case Field::isSecretWallpaper:
        out += isSecret_ ? "true" : "false";
        break;
      case Field::selectedCountries:
        appendStrings(out, rare().selectedCountries);
        break;
      case Field::titles:
        appendStrings(out, rare().titles);
        break;
      default:
        foundation::appendJson(out, heldValue(field));  // numbers and the date: no allocation
        break;
    }
  }
  // Text keys that sort after the last held field.
  for (; textEntry != text.end(); ++textEntry) {
    member(textEntry->first);
    foundation::appendJson(out, textEntry->second);
  }
  out += "}}";
}

}  // namespace tesvane
