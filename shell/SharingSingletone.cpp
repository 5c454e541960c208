#include "shell/SharingSingletone.h"

#include "platform/foundation/Console.h"
#include "platform/foundation/UserDefaults.h"

namespace tesvane {

std::shared_ptr<SharingSingletone> SharingSingletone::sharedManager() {
  static const auto instance = std::make_shared<SharingSingletone>();
  return instance;
}

void SharingSingletone::shareMailFrom(const std::shared_ptr<uikit::ViewController>&,
                                      const std::string& wallpaperID) {
  requestedMails_.push_back(wallpaperID);
  foundation::print("support mail " + wallpaperID + ": no mail composer on this device");
}

void SharingSingletone::disableNextAdOnStart() {
  auto& defaults = foundation::UserDefaults::standard();
  defaults.setBool(true, "kDisableNextAdOnStart");
  defaults.synchronize();
}

}  // namespace tesvane
