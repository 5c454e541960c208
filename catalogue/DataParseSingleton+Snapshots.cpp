#include <condition_variable>
#include <mutex>

#include "catalogue/DataParseSingleton.h"
#include "catalogue/DefaultsKeys.h"
#include "catalogue/RecordDecoder.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/UserDefaults.h"

namespace tesvane {

namespace {

// The stored catalogue read on a worker at launch, until the catalogue made on main takes it.
struct CataloguePrefetch {
  enum class State { Idle, Queued, Running, Done };
  std::mutex mutex;
  std::condition_variable finished;
  State state = State::Idle;
  std::string key;
  std::uint64_t stamp = 0;
  std::optional<WallpaperRecords> records;

  void clear() {
    state = State::Idle;
    key.clear();
    records.reset();
  }
};

CataloguePrefetch& cataloguePrefetch() {
  static auto* prefetch = new CataloguePrefetch();  // workers may still hold it while the process ends
  return *prefetch;
}

// The prefetched records of `key` when they were read under `stamp`. A read in progress is waited for; one
// not started yet is called off (the caller reads the snapshot itself). A prefetch of another key is left
// alone.
std::optional<WallpaperRecords> takePrefetchedRecords(const std::string& key, std::uint64_t stamp) {
  auto& prefetch = cataloguePrefetch();
  std::unique_lock lock(prefetch.mutex);
  using State = CataloguePrefetch::State;
  if (prefetch.state == State::Idle || prefetch.key != key) return std::nullopt;
  prefetch.finished.wait(lock, [&] { return prefetch.state != State::Running; });
  std::optional<WallpaperRecords> taken;
  if (prefetch.state == State::Done && prefetch.stamp == stamp) taken = std::move(prefetch.records);
  prefetch.clear();
  return taken;
}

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
    converted.push_back(foundation::Value::Dictionary{{"className", record->className()},
                                                      {"id", record->objectId()},
                                                      {"values", record->snapshotValues()}});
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

std::string DataParseSingleton::snapshotJson(const WallpaperRecords& records) {
  std::string json;
  json.reserve(records.size() * 256);
  json += '[';
  bool first = true;
  for (const auto& record : records) {
    if (!record) continue;
    if (!first) json += ',';
    first = false;
    record->appendSnapshotJson(json);
  }
  json += ']';
  return json;
}

WallpaperRecords DataParseSingleton::restoreStoredSnapshot(const std::string& key) {
  const auto& defaults = foundation::UserDefaults::standard();
  if (auto text = defaults.jsonForKey(key)) {
    if (auto decoded = RecordDecoder::decodeSnapshot(*text)) {
      if (decoded->skipped > 0)
        foundation::print("snapshot: skipped " + std::to_string(decoded->skipped) + " malformed records");
      return std::move(decoded->records);
    }
  }
  // Text the direct reader leaves alone: the general road reads what it can and says what it could not.
  return convertArrayBack(defaults.objectForKey(key));
}

void DataParseSingleton::prefetchStoredCatalogue() {
  const std::string key = versionedKey(defaultskeys::kSaveAll);
  auto& prefetch = cataloguePrefetch();
  using State = CataloguePrefetch::State;
  {
    std::lock_guard lock(prefetch.mutex);
    if (prefetch.state != State::Idle) return;
    prefetch.state = State::Queued;
    prefetch.key = key;
  }
  foundation::DispatchQueue::global(foundation::DispatchQueue::QoS::UserInitiated).async([key] {
    auto& prefetch = cataloguePrefetch();
    {
      std::lock_guard lock(prefetch.mutex);
      if (prefetch.state != State::Queued || prefetch.key != key) return;  // called off meanwhile
      prefetch.state = State::Running;
    }
    // The stamp first: a write landing before the read makes the records look older than they are, never
    // newer.
    const std::uint64_t stamp = foundation::UserDefaults::standard().changeStampForKey(key);
    std::optional<WallpaperRecords> records;
    if (stamp != 0) records = restoreStoredSnapshot(key);
    {
      std::lock_guard lock(prefetch.mutex);
      prefetch.state = State::Done;
      prefetch.stamp = stamp;
      prefetch.records = std::move(records);
    }
    prefetch.finished.notify_all();
  });
}

void DataParseSingleton::dropPrefetchedCatalogue() {
  auto& prefetch = cataloguePrefetch();
  std::unique_lock lock(prefetch.mutex);
  prefetch.finished.wait(lock, [&] { return prefetch.state != CataloguePrefetch::State::Running; });
  prefetch.clear();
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
    auto prefetched = takePrefetchedRecords(key, stamp);
    decoded.records = std::make_shared<const WallpaperRecords>(prefetched ? std::move(*prefetched)
                                                                          : restoreStoredSnapshot(key));
    decoded.changeStamp = stamp;
  }
  return *decoded.records;
}

bool DataParseSingleton::storeRecords(const WallpaperRecords& records, const std::string& key,
                                      std::optional<std::uint64_t> expectedStamp) {
  auto& defaults = foundation::UserDefaults::standard();
  std::string json = snapshotJson(records);
  // Reading back what was written gives these records as a snapshot keeps them: the same keys left out,
  // no update time, and values that survive their encoding (dates to the millisecond, all the server
  // gives). A record already in that form is shared.
  auto restored = std::make_shared<WallpaperRecords>();
  restored->reserve(records.size());
  for (const auto& record : records) {
    if (record) restored->push_back(record->snapshotCopy(record));
  }
  std::lock_guard<std::mutex> lock(decodedSnapshotsMutex_);
  if (expectedStamp) {
    if (!defaults.setJsonIfUnchanged(std::move(json), key, *expectedStamp)) return false;
  } else {
    decodedSnapshots_.erase(key);
    if (!defaults.setJson(std::move(json), key)) return false;
  }
  decodedSnapshots_[key] = DecodedSnapshot{defaults.changeStampForKey(key), std::move(restored)};
  return true;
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
