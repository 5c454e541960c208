#include "catalogue/WallpaperRecord.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/TimeZone.h"
#include "platform/parse/Object.h"

namespace tesvane {

WallpaperRecord::WallpaperRecord(std::string className, std::string objectId,
                                 std::optional<foundation::Date> updatedAt,
                                 foundation::Value::Dictionary data)
    : className_(std::move(className)),
      objectId_(std::move(objectId)),
      updatedAt_(updatedAt),
      data_(std::move(data)) {}

WallpaperRecordPtr WallpaperRecord::recordWithParseObject(const parse::Object& object) {
  return std::make_shared<WallpaperRecord>(object.className(), object.objectId(), object.updatedAt(),
                                           object.data());
}

WallpaperRecordPtr WallpaperRecord::objectWithoutDataWithClassName(const std::string& className,
                                                                   const std::string& objectId) {
  return std::make_shared<WallpaperRecord>(className, objectId);
}

std::vector<std::string> WallpaperRecord::allKeys() const {
  std::vector<std::string> keys;
  keys.reserve(data_.size());
  for (const auto& [key, value] : data_) keys.push_back(key);
  return keys;
}

std::optional<foundation::Value> WallpaperRecord::objectForKey(const std::string& key) const {
  auto found = data_.find(key);
  if (found == data_.end()) return std::nullopt;
  return found->second;
}

const foundation::Value* WallpaperRecord::valueForKey(const std::string& key) const {
  auto found = data_.find(key);
  return found == data_.end() ? nullptr : &found->second;
}

bool WallpaperRecord::containsKey(const std::string& key) const { return data_.count(key) != 0; }

void WallpaperRecord::setObject(foundation::Value value, const std::string& key) {
  data_[key] = std::move(value);
}

void WallpaperRecord::removeObjectForKey(const std::string& key) { data_.erase(key); }

std::optional<foundation::Error> WallpaperRecord::fetch(double timeout) {
  auto object = parse::Object::objectWithoutDataWithClassName(className_, objectId_);
  if (auto error = object->fetch(timeout)) return error;
  data_ = object->data();
  if (object->updatedAt()) updatedAt_ = object->updatedAt();
  return std::nullopt;
}

bool WallpaperRecord::isBoolTrueAndExist(const std::string& key) const {
  const foundation::Value* value = valueForKey(key);
  return value && value->boolValue();
}

bool WallpaperRecord::isSecretWallpaper() const {
  static const std::string key = "isSecretWallpaper";  // asked for every record of every list build
  return isBoolTrueAndExist(key);
}

bool WallpaperRecord::isPromoWallpaper() const { return className_ == "PromoWallpapers"; }

std::optional<std::string> WallpaperRecord::getUrlFromPromo() const {
  if (!isPromoWallpaper()) return std::nullopt;
  const foundation::Value* appName = valueForKey("appName");
  const foundation::Value* wallpaperId = valueForKey("wallpaperId");
  // Half a link would open the other app somewhere unintended.
  if (!appName || !wallpaperId) return std::nullopt;
  const auto app = appName->stringValue();
  const auto id = wallpaperId->stringValue();
  if (!app || !id || app->empty() || id->empty()) return std::nullopt;
  return *app + "item/" + *id;
}

foundation::DateComponents WallpaperRecord::getTimeArrayToAvailable() const {
  const foundation::Value* availableFrom = valueForKey("availableFrom");
  if (!availableFrom || !availableFrom->isDate()) return {};
  const foundation::Date now = foundation::Date::now();
  const foundation::Date shiftedNow =
      now.dateByAddingTimeInterval(foundation::TimeZone::local().secondsFromGMT(now));
  using foundation::CalendarUnit;
  return foundation::Calendar::current().components(
      CalendarUnit::Day | CalendarUnit::Hour | CalendarUnit::Minute | CalendarUnit::Second,
      *availableFrom->ifDate(), shiftedNow);
}

bool WallpaperRecord::isWallpaperAvailable() const {
  const foundation::DateComponents span = getTimeArrayToAvailable();
  return span.day.value_or(0) > 0 || span.hour.value_or(0) > 0 || span.minute.value_or(0) > 0 ||
         span.second.value_or(0) > 0;
}

}  // namespace tesvane
