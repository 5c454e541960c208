#pragma once
#include <memory>
#include <optional>

#include "catalogue/WallpaperRecord.h"
#include "platform/foundation/Value.h"

namespace tesvane::widget {

// The widget's own small catalogue object: no sync, no lists, only the snapshot conversions. The
// conversions are the catalogue's, so the widget's snapshot reads and writes exactly as the app's do.
class DataParseSingleton {
 public:
  static std::shared_ptr<DataParseSingleton> sharedManager();

  static foundation::Value convertArray(const WallpaperRecords& records);
  // Malformed elements are skipped and anything but a list reads as empty (printed).
  static WallpaperRecords convertArrayBack(const std::optional<foundation::Value>& converted);
};

}  // namespace tesvane::widget
