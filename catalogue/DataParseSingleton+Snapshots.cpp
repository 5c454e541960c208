#include "catalogue/DataParseSingleton.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/UserDefaults.h"

namespace tesvane {

namespace {

// The three parts of one snapshot element, found in one pass over its keys (restoring a catalogue reads
// thousands of them); all three are null pointers unless the element is well formed.
template <typename V>
struct ElementParts {
  V* className = nullptr;
  V* id = nullptr;
  V* values = nullptr;
};

template <typename V>
ElementParts<V> partsOf(V& element) {
  ElementParts<V> parts;
  auto* fields = element.ifDictionary();
  if (!fields) return parts;
  for (auto& [key, value] : *fields) {
    if (key == "className") {
      parts.className = &value;
    } else if (key == "id") {
      parts.id = &value;
    } else if (key == "values") {
      parts.values = &value;
    }
  }
  if (!parts.className || !parts.className->isString() || !parts.id || !parts.id->isString() ||
      !parts.values || !parts.values->isDictionary()) {
    return ElementParts<V>{};
  }
  return parts;
}

bool isSnapshotElement(const foundation::Value& element) { return partsOf(element).values != nullptr; }

}  // namespace

foundation::Value DataParseSingleton::convertArray(const WallpaperRecords& records) {
  foundation::Value::Array converted;
  converted.reserve(records.size());
  for (const auto& record : records) {
    if (!record) continue;
    foundation::Value::Dictionary values;
    for (const auto& [key, value] : record->data()) {
      if (key == "icon" || value.isNull()) continue;
      // Defaults and iCloud take property lists only: one server file, pointer or geo point would make the
      // whole snapshot unwritable.
      if (!value.isPropertyList()) {
        foundation::print("snapshot: dropped key " + key + " of " + record->objectId() + " (" +
                          foundation::Value::kindName(value.kind()) + ")");
        continue;
      }
      values.emplace_hint(values.end(), key, value);
    }
    converted.push_back(foundation::Value::Dictionary{
        {"className", record->className()}, {"id", record->objectId()}, {"values", std::move(values)}});
  }
  return foundation::Value(std::move(converted));
}

WallpaperRecords DataParseSingleton::convertArrayBack(const std::optional<foundation::Value>& converted) {
  if (!converted) return {};
  return convertArrayBack(*converted);
}

WallpaperRecords DataParseSingleton::convertArrayBack(const foundation::Value& converted) {
  return convertArrayBack(foundation::Value(converted));
}

WallpaperRecords DataParseSingleton::convertArrayBack(std::optional<foundation::Value>&& converted) {
  if (!converted) return {};
  return convertArrayBack(std::move(*converted));
}

WallpaperRecords DataParseSingleton::convertArrayBack(foundation::Value&& converted) {
  WallpaperRecords records;
  if (converted.isNull()) return records;
  foundation::Value::Array* elements = converted.ifArray();
  if (!elements) {
    foundation::print(std::string("snapshot: not a list but ") +
                      foundation::Value::kindName(converted.kind()) + ", ignored");
    return records;
  }
  records.reserve(elements->size());
  std::size_t skipped = 0;
  for (foundation::Value& element : *elements) {
    const ElementParts<foundation::Value> parts = partsOf(element);
    if (!parts.values) {
      ++skipped;
      continue;
    }
    records.push_back(std::make_shared<WallpaperRecord>(parts.className->string(), parts.id->string(),
                                                        std::nullopt,
                                                        std::move(*parts.values->ifDictionary())));
  }
  if (skipped > 0) foundation::print("snapshot: skipped " + std::to_string(skipped) + " malformed records");
  return records;
}

WallpaperRecords DataParseSingleton::storedRecords(const std::string& key) const {
  const auto& defaults = foundation::UserDefaults::standard();
  std::lock_guard<std::mutex> lock(decodedSnapshotsMutex_);
  const std::uint64_t stamp = defaults.changeStampForKey(key);
  if (stamp == 0) {
    decodedSnapshots_.erase(key);
    return convertArrayBack(defaults.objectForKey(key));  // nothing stored: at most a registered default
  }
  DecodedSnapshot& decoded = decodedSnapshots_[key];
  // A write landing between the stamp and the read is caught by the next call: its stamp differs.
  if (!decoded.records || decoded.changeStamp != stamp) {
    decoded.records = nullptr;  // the old records may go before the new ones are made
    decoded.records = std::make_shared<const WallpaperRecords>(convertArrayBack(defaults.objectForKey(key)));
    decoded.changeStamp = stamp;
  }
  return *decoded.records;
}

void DataParseSingleton::storeRecords(const WallpaperRecords& records, const std::string& key) {
  auto& defaults = foundation::UserDefaults::standard();
  foundation::Value snapshot = convertArray(records);
  std::lock_guard<std::mutex> lock(decodedSnapshotsMutex_);
  decodedSnapshots_.erase(key);
  if (!defaults.setObject(snapshot, key)) return;
  // Reading back what was written gives these records: the snapshot left out the same keys, and values
  // survive their encoding (dates to the millisecond, all the server gives).
  decodedSnapshots_[key] =
      DecodedSnapshot{defaults.changeStampForKey(key),
                      std::make_shared<const WallpaperRecords>(convertArrayBack(std::move(snapshot)))};
}

bool DataParseSingleton::isConvertedArray(const foundation::Value& value) {
  const foundation::Value::Array* elements = value.ifArray();
  if (!elements) return false;
  for (const auto& element : *elements) {
    if (!isSnapshotElement(element)) return false;
  }
  return true;
}

}  // namespace tesvane
