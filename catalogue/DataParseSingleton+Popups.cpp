#include "catalogue/DataParseSingleton.h"
#include "platform/foundation/Console.h"

namespace tesvane {

void DataParseSingleton::createSplash(const std::string& name, const Sender& /*sender*/,
                                      PopupBlock /*block*/) {
  // Popup views come with the popup factory; until then the request is only reported and nobody answers it.
  foundation::print("popup " + name + " not shown: no popup factory");
}

void DataParseSingleton::saveImage(const std::shared_ptr<uikit::Image>& /*image*/) {
  foundation::print("image not saved: no photo library");
}

}  // namespace tesvane
