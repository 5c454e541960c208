#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/DateComponents.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace parse {
class Object;
}

namespace tesvane {

class WallpaperRecord;
using WallpaperRecordPtr = std::shared_ptr<WallpaperRecord>;
using WallpaperRecords = std::vector<WallpaperRecordPtr>;

// One server record as the catalogue keeps it: class name, object id, the update time the server reported
// (absent on records restored from a snapshot) and the data keys. Lists share records by pointer: a list
// holds a record when it holds that very object; the same wallpaper is the same object id.
// Records are read and changed on the main thread.
class WallpaperRecord {
 public:
  WallpaperRecord(std::string className, std::string objectId, std::optional<foundation::Date> updatedAt = {},
                  foundation::Value::Dictionary data = {});

  // A copy of a record the server client delivered.
  static WallpaperRecordPtr recordWithParseObject(const parse::Object& object);
  // A record known by class and id only, made without asking the server.
  static WallpaperRecordPtr objectWithoutDataWithClassName(const std::string& className,
                                                           const std::string& objectId);

  const std::string& className() const { return className_; }
  const std::string& objectId() const { return objectId_; }
  std::optional<foundation::Date> updatedAt() const { return updatedAt_; }

  // Data keys, in key order.
  std::vector<std::string> allKeys() const;
  // None when the key is absent; a null value when the server holds null.
  std::optional<foundation::Value> objectForKey(const std::string& key) const;
  // The stored value without a copy; null pointer when absent.
  const foundation::Value* valueForKey(const std::string& key) const;
  bool containsKey(const std::string& key) const;
  void setObject(foundation::Value value, const std::string& key);
  void removeObjectForKey(const std::string& key);
  const foundation::Value::Dictionary& data() const { return data_; }

  // Reads the whole record from the server, waiting at most `timeout` seconds; on success the data keys
  // become the server's. Answers the error, none on success.
  std::optional<foundation::Error> fetch(double timeout = 5.0);

  // YES when the key is present and its value's Boolean value is true.
  bool isBoolTrueAndExist(const std::string& key) const;
  bool isSecretWallpaper() const;
  bool isPromoWallpaper() const;
  // The deep link "<appName>item/<wallpaperId>" of a promotional entry; none for other records and for an
  // entry that lacks either part.
  std::optional<std::string> getUrlFromPromo() const;
  // Day, hour, minute and second from "availableFrom" to the shifted now (now plus the device zone's offset
  // from GMT), so "availableFrom" reads as local wall-clock time. Empty without "availableFrom".
  foundation::DateComponents getTimeArrayToAvailable() const;
  bool isWallpaperAvailable() const;
  // The catalogue's last secret wallpaper, while it has not been shown.
  bool isLastSecretUnviewedWallpaper() const;

 private:
  std::string className_;
  std::string objectId_;
  std::optional<foundation::Date> updatedAt_;
  foundation::Value::Dictionary data_;
};

}  // namespace tesvane
