// A find answer from the server, whatever its bytes, goes through the Parse client to catalogue records and
// a snapshot. The client answers once, with objects exactly when the body is an object with a results list
// (and no error); each row that is an object with an id becomes one record, in order, with its id and its
// data keys; the snapshot of the records keeps every id, reads back to the same snapshot (also through its
// JSON text), and merging the answer into an empty catalogue keeps one record per id.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "SnapshotCheck.h"
#include "catalogue/DataParseSingleton.h"
#include "catalogue/WallpaperRecord.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/net/FakeTransport.h"
#include "platform/net/HttpClient.h"
#include "platform/parse/Parse.h"
#include "platform/parse/Query.h"

using foundation::Value;
using tesvane::DataParseSingleton;
using tesvane::WallpaperRecords;

namespace {

constexpr const char* kServer = "http://parse.fuzz/parse/app";

struct Setup {
  std::shared_ptr<net::FakeTransport> transport = std::make_shared<net::FakeTransport>();
  foundation::ConsoleCapture console;  // the client reports every skipped row; keep the run quiet
  Setup() {
    foundation::RunLoop::main().setVirtual(true);
    parse::Parse::initializeWithConfiguration("app-id", "client-key", kServer);
    net::HttpClient::shared().setTransport(transport);
  }
};

Setup& setup() {
  static Setup s;
  return s;
}

bool isSystemKey(const std::string& key) {
  return key == "objectId" || key == "createdAt" || key == "updatedAt" || key == "ACL" ||
         key == "className" || key == "__type";
}

struct Row {
  std::string id;
  Value::Dictionary data;
};

// What the client should make of the body: none when it is not a find answer, else the rows it keeps.
std::optional<std::vector<Row>> expectedRows(const std::string& body) {
  const Value::Parsed parsed = Value::fromJson(body);
  const Value::Dictionary* answer = parsed.value ? parsed.value->ifDictionary() : nullptr;
  if (!answer || answer->count("error")) return std::nullopt;
  const Value* results = parsed.value->find("results");
  if (!results || !results->isArray()) return std::nullopt;
  std::vector<Row> rows;
  for (const Value& row : results->array()) {
    const Value* id = row.find("objectId");
    if (!row.isDictionary() || !id || !id->isString() || id->string().empty()) continue;
    Row kept{id->string(), {}};
    for (const auto& [key, value] : row.dictionary()) {
      if (!isSystemKey(key)) kept.data.emplace(key, value);
    }
    rows.push_back(std::move(kept));
  }
  return rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  Setup& s = setup();
  s.console.clear();
  const std::string body(reinterpret_cast<const char*>(bytes), size);
  s.transport->removeAll();
  s.transport->clearLog();
  s.transport->answer(std::string(kServer) + "/classes/Wallpaper", net::FakeTransport::Answer::reply(body));

  int calls = 0;
  std::optional<parse::Objects> objects;
  std::optional<foundation::Error> error;
  parse::Query("Wallpaper")
      .findObjectsInBackgroundWithBlock(
          [&](std::optional<parse::Objects> o, std::optional<foundation::Error> e) {
            ++calls;
            objects = std::move(o);
            error = std::move(e);
          });
  foundation::RunLoop::main().runUntilIdle();
  FUZZ_CHECK(calls == 1, "the find answered " + std::to_string(calls) + " times");
  FUZZ_CHECK(objects.has_value() != error.has_value(), "objects or an error, never both or neither");

  const auto rows = expectedRows(body);
  FUZZ_CHECK(objects.has_value() == rows.has_value(),
             objects ? "objects from a body that is not a find answer" : "a find answer refused");
  if (!objects) return 0;
  FUZZ_CHECK(objects->size() == rows->size(),
             "rows kept: " + std::to_string(objects->size()) + " of " + std::to_string(rows->size()));

  WallpaperRecords records;
  for (std::size_t i = 0; i < objects->size(); ++i) {
    const parse::ObjectPtr& object = (*objects)[i];
    FUZZ_CHECK(object != nullptr, "a null object");
    const Row& expected = (*rows)[i];
    const std::string& id = expected.id;
    FUZZ_CHECK(object->objectId() == id, "row " + std::to_string(i) + " lost its id " + id);
    FUZZ_CHECK(object->className() == "Wallpaper", "wrong class " + object->className());
    FUZZ_CHECK(Value(object->data()) == Value(expected.data), "row " + id + " data changed");
    records.push_back(tesvane::WallpaperRecord::recordWithParseObject(*object));
    FUZZ_CHECK(
        records.back()->objectId() == id && records.back()->dictionaryRepresentation() == object->data(),
        "the record differs from its object " + id);
  }

  const Value snapshot = DataParseSingleton::convertArray(records);
  FUZZ_CHECK(DataParseSingleton::isConvertedArray(snapshot), "our snapshot is not well formed");
  FUZZ_CHECK(snapshot.isPropertyList(), "our snapshot cannot be stored");
  const Value::Parsed stored = Value::fromJson(snapshot.toJson());
  FUZZ_CHECK(stored && *stored.value == snapshot, "the snapshot's JSON reads back differently");
  const WallpaperRecords restored = DataParseSingleton::convertArrayBack(*stored.value);
  fuzzing::expectSameRecords(records, restored);
  FUZZ_CHECK(DataParseSingleton::convertArray(restored) == snapshot, "a second snapshot differs");

  WallpaperRecords catalogue;
  std::vector<std::string> changed;
  DataParseSingleton::mergeRecords(catalogue, records, changed);
  std::set<std::string> seen;
  std::vector<std::string> firstOfEachId;
  for (const auto& record : records) {
    if (seen.insert(record->objectId()).second) firstOfEachId.push_back(record->objectId());
  }
  FUZZ_CHECK(catalogue.size() == firstOfEachId.size() && changed.empty(), "the merge kept repeats");
  for (std::size_t i = 0; i < catalogue.size(); ++i) {
    FUZZ_CHECK(catalogue[i]->objectId() == firstOfEachId[i], "the merge reordered the answer");
  }
  return 0;
}
