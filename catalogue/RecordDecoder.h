#pragma once
#include <cstddef>
#include <optional>
#include <string_view>

#include "catalogue/WallpaperRecord.h"

namespace tesvane {

// Reads snapshot text (the JSON of a `ConvertedArray`) straight into records, in one pass and without a
// general value tree. It answers what the general road (decode the text into values, then convert them
// back) answers for every snapshot it reads; for anything else (malformed text, a value that is no property
// list, a shape it does not read itself) it answers none and the caller takes the general road, which
// also words the fault.
class RecordDecoder {
 public:
  struct Result {
    WallpaperRecords records;
    std::size_t skipped = 0;  // well-formed elements that are no record
  };
  // Reads the text in place when its string has room for the parser's padding after it, else a copy.
  static std::optional<Result> decodeSnapshot(const std::string& json);
};

}  // namespace tesvane
