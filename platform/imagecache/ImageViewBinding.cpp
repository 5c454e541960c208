/*
 * Binds a load to an image view through the shared manager, keyed by the view's address. Each new
 * call therefore cancels that view's previous load, and cancelCurrentImageLoad cancels by the same
 * key. The completion holds only a weak pointer to the view and checks it against the stringId
 * captured at call time.
 */
#include "platform/imagecache/ImageViewBinding.h"

namespace imagecache {

void setImageWithURL(const std::shared_ptr<uikit::ImageView>& imageView, const std::string& url,
                     std::shared_ptr<uikit::Image> placeholder, SetImageCompletion completion,
                     const LoadOptions& options) {
  if (!imageView) return;
  imageView->setImage(std::move(placeholder));
  std::weak_ptr<uikit::ImageView> weak = imageView;
  const std::string stringId = imageView->stringId();
  ImageManager::sharedManager().loadImageWithURL(
      url, imageView, options, nullptr,
      [weak, stringId, completion = std::move(completion)](std::shared_ptr<uikit::Image> image,
                                                           std::optional<foundation::Error> error,
                                                           ImageCacheType type, const std::string& loaded) {
        auto view = weak.lock();
        if (!view || view->stringId() != stringId) return;
        // A failure leaves whatever the view already shows, but the caller's completion still
        // runs.
        if (image) view->setImage(image);
        if (completion) completion(image, error, type, loaded);
      });
}

void cancelCurrentImageLoad(const std::shared_ptr<uikit::ImageView>& imageView) {
  ImageManager::sharedManager().cancelLoadBoundTo(imageView.get());
}

}  // namespace imagecache
