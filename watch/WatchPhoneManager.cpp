#include "watch/WatchPhoneManager.h"

#include "platform/foundation/Console.h"

namespace tesvane {

std::shared_ptr<WatchPhoneManager> WatchPhoneManager::shared() {
  static auto instance = std::make_shared<WatchPhoneManager>();
  return instance;
}

void WatchPhoneManager::start() {
  ++startCount_;
  if (started_) return;
  started_ = true;
  foundation::print("watch link: started (no watch paired)");
}

}  // namespace tesvane
