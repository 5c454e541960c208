#pragma once
#include <cstddef>
#include <string>

#include "FuzzCheck.h"
#include "catalogue/WallpaperRecord.h"
#include "platform/foundation/Value.h"

namespace fuzzing {

// A record's keys as a snapshot keeps them: no "icon", no nulls, property lists only.
inline foundation::Value::Dictionary snapshotKeys(const foundation::Value::Dictionary& data) {
  foundation::Value::Dictionary kept;
  for (const auto& [key, value] : data) {
    if (key != "icon" && !value.isNull() && value.isPropertyList()) kept.emplace(key, value);
  }
  return kept;
}

// Records read back from a snapshot of `saved`: the same ones, in order, with the keys a snapshot keeps.
inline void expectSameRecords(const tesvane::WallpaperRecords& saved,
                              const tesvane::WallpaperRecords& restored) {
  FUZZ_CHECK(saved.size() == restored.size(), "saved " + std::to_string(saved.size()) +
                                                  " records, restored " + std::to_string(restored.size()));
  for (std::size_t i = 0; i < saved.size(); ++i) {
    FUZZ_CHECK(
        restored[i]->objectId() == saved[i]->objectId() && restored[i]->className() == saved[i]->className(),
        "record " + std::to_string(i) + " came back as another");
    FUZZ_CHECK(foundation::Value(restored[i]->dictionaryRepresentation()) ==
                   foundation::Value(snapshotKeys(saved[i]->dictionaryRepresentation())),
               "record " + saved[i]->objectId() + " came back with other keys");
  }
}

}  // namespace fuzzing
