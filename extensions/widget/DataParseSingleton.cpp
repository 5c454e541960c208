/*
 * Forwards the widget's snapshot conversions to the catalogue's own conversions and keeps one
 * widget instance.
 */
#include "extensions/widget/DataParseSingleton.h"

#include "catalogue/DataParseSingleton.h"
#include "platform/foundation/Once.h"

namespace tesvane::widget {

// `dispatchOnce` builds the instance once, however many threads ask at the same time. Every later
// call answers the same pointer.
std::shared_ptr<DataParseSingleton> DataParseSingleton::sharedManager() {
  static foundation::OnceFlag once;
  static std::shared_ptr<DataParseSingleton> instance;
  foundation::dispatchOnce(once, [] { instance = std::make_shared<DataParseSingleton>(); });
  return instance;
}

foundation::Value DataParseSingleton::convertArray(const WallpaperRecords& records) {
  return tesvane::DataParseSingleton::convertArray(records);
}

WallpaperRecords DataParseSingleton::convertArrayBack(const std::optional<foundation::Value>& converted) {
  return tesvane::DataParseSingleton::convertArrayBack(converted);
}

}  // namespace tesvane::widget
