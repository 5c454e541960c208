#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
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
// Records are read and changed on the main thread; a record nobody changes may be read from any thread.
//
// The keys every list build, filter, link and cell reads are held in members of their own; every other key
// (and one of those keys holding a value of an unusual kind) is kept as the record's own JSON text and
// decoded when asked for. Reading by key answers the same values either way.
class WallpaperRecord {
 public:
  // The keys held in members, in key order.
  enum class Field : std::uint8_t {
    Video,              // string
    availableFrom,      // date
    categories,         // string
    ipadRetina_RU,      // string
    isSecretWallpaper,  // Boolean
    order,              // number
    savesCount,         // number
    selectedCountries,  // list of strings
    titles,             // list of strings
  };
  static constexpr int kFieldCount = 9;
  static const std::string& keyOf(Field field);
  static std::optional<Field> fieldOf(std::string_view key);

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

  // ---- Any key
  // Data keys, in key order.
  std::vector<std::string> allKeys() const;
  // None when the key is absent; a null value when the server holds null.
  std::optional<foundation::Value> objectForKey(const std::string& key) const;
  bool containsKey(const std::string& key) const;
  void setObject(foundation::Value value, const std::string& key);
  void removeObjectForKey(const std::string& key);
  // Every data key with its value (a copy).
  foundation::Value::Dictionary dictionaryRepresentation() const;

  // ---- The keys held in members
  bool has(Field field) const { return (held_ | inText_) & bit(field); }
  // "ipadRetina_RU", "Video" and "categories" when they hold a string; null pointer otherwise.
  const std::string* imageLink() const { return heldString(Field::ipadRetina_RU, imageLink_); }
  const std::string* videoLink() const { return (held_ & bit(Field::Video)) ? &rare_.p->videoLink : nullptr; }
  const std::string* categories() const { return heldString(Field::categories, categories_); }
  // "availableFrom" when it holds a date.
  const foundation::Date* availableFrom() const {
    return (held_ & bit(Field::availableFrom)) ? &availableFrom_ : nullptr;
  }
  // A live wallpaper: the record has "Video", whatever its value.
  bool isLive() const { return has(Field::Video); }
  // The value's number as a general value converts it ("order", "savesCount" or any other key); 0 when
  // absent.
  double doubleForKey(const std::string& key) const;
  std::int64_t integerForKey(const std::string& key) const;
  double doubleForField(Field field) const;
  std::int64_t integerForField(Field field) const;
  // "selectedCountries" and "titles": the strings of the list (a list holding other values gives its
  // strings only); none when absent or not a list.
  std::optional<std::vector<std::string>> stringsForField(Field field) const;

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

  // ---- Snapshots
  // The record as a snapshot keeps it: no update time, no "icon", no nulls, property lists only (a dropped
  // key is printed). Records that are already so are answered as they are.
  WallpaperRecordPtr snapshotCopy(const WallpaperRecordPtr& self) const;
  // The data keys a snapshot keeps (a dropped key is printed).
  foundation::Value::Dictionary snapshotValues() const;
  // Appends the snapshot element {"className", "id", "values"} of this record as JSON text: the very text
  // the general writer gives for the element `convertArray` makes.
  void appendSnapshotJson(std::string& out) const;

 private:
  friend class RecordDecoderFields;
  using Number = std::variant<std::int64_t, double>;
  static constexpr std::uint16_t bit(Field field) {
    return std::uint16_t(1u << static_cast<unsigned>(field));
  }

  const std::string* heldString(Field field, const std::string& member) const {
    return (held_ & bit(field)) ? &member : nullptr;
  }
  // Holds the value in its member when it is of the member's kind; answers false otherwise.
  bool hold(Field field, foundation::Value& value);
  foundation::Value heldValue(Field field) const;
  void clearHeld(Field field);
  // The keys kept as text, decoded.
  foundation::Value::Dictionary textKeys() const;
  void setTextKeys(const foundation::Value::Dictionary& keys);
  void assignData(foundation::Value::Dictionary data);
  // The text keys a snapshot keeps; `dropped` is told the keys left out.
  foundation::Value::Dictionary snapshotTextKeys(bool printDropped) const;

  std::string className_;
  std::string objectId_;
  std::optional<foundation::Date> updatedAt_;
  std::uint16_t held_ = 0;    // fields held in their member
  std::uint16_t inText_ = 0;  // fields present in the kept text (a value of another kind)
  bool isSecret_ = false;
  bool textIsSnapshotClean_ = true;  // the kept text holds no "icon", null or server object
  Number order_{std::int64_t{0}};
  Number savesCount_{std::int64_t{0}};
  foundation::Date availableFrom_;
  std::string categories_;
  std::string imageLink_;
  // What few records hold, apart: a catalogue keeps thousands of records, most of them without any of it.
  struct Rare {
    std::string videoLink;
    std::vector<std::string> selectedCountries;
    std::vector<std::string> titles;
    // The other data keys as one JSON object in key order; empty when there are none.
    std::string text;
  };
  struct RarePart {
    std::unique_ptr<Rare> p;
    RarePart() = default;
    RarePart(const RarePart& other) : p(other.p ? std::make_unique<Rare>(*other.p) : nullptr) {}
    RarePart& operator=(const RarePart& other) {
      p = other.p ? std::make_unique<Rare>(*other.p) : nullptr;
      return *this;
    }
    RarePart(RarePart&&) noexcept = default;
    RarePart& operator=(RarePart&&) noexcept = default;
  };
  const Rare& rare() const;
  Rare& rareToChange();
  RarePart rare_;
};

}  // namespace tesvane
