#include <algorithm>
#include <cmath>

#include "catalogue/DataParseSingleton.h"
#include "platform/foundation/Console.h"
#include "platform/photos/AssetChangeRequest.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/uikit/GraphicsImageRenderer.h"
#include "platform/uikit/Image.h"

namespace tesvane {

void DataParseSingleton::createSplash(const std::string& name, const Sender& /*sender*/,
                                      PopupBlock /*block*/) {
  // Popup views come with the popup factory; until then the request is only reported and nobody answers it.
  foundation::print("popup " + name + " not shown: no popup factory");
}

void DataParseSingleton::saveImage(const std::shared_ptr<uikit::Image>& image) {
  if (!image) return;
  // The library reports its own failures on the console; nothing here waits for the outcome.
  photos::PhotoLibrary::sharedPhotoLibrary().performChanges(
      [image] { photos::AssetChangeRequest::creationRequestForAssetFromImage(image)->setFavorite(true); });
}

std::shared_ptr<uikit::Image> DataParseSingleton::scaleImage(const std::shared_ptr<uikit::Image>& image,
                                                             int maxWidth, int maxHeight) const {
  if (!image) return nullptr;
  const double w = image->pixelWidth();
  const double h = image->pixelHeight();
  if (w <= maxWidth && h <= maxHeight) return image;
  // An empty bitmap or an empty limit has no scaled form.
  if (w <= 0 || h <= 0 || maxWidth <= 0 || maxHeight <= 0) {
    foundation::print("image not scaled: empty size or limit");
    return image;
  }
  // One ratio for both sides, the one that makes both fit.
  const double ratio = std::min(maxWidth / w, maxHeight / h);
  const uikit::Size size{std::max(1.0, std::floor(w * ratio)), std::max(1.0, std::floor(h * ratio))};
  uikit::GraphicsImageRenderer renderer(size, 1);
  return renderer.imageWithActions([&](uikit::GraphicsImageRendererContext& context) {
    context.scaleBy(size.width / w, size.height / h);
    context.drawImage(image, uikit::Rect{0, 0, w, h});
  });
}

}  // namespace tesvane
