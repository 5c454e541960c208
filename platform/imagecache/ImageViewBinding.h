#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/imagecache/ImageCacheType.h"
#include "platform/imagecache/ImageManager.h"
#include "platform/uikit/ImageView.h"

namespace imagecache {

using SetImageCompletion = std::function<void(std::shared_ptr<uikit::Image>, std::optional<foundation::Error>,
                                              ImageCacheType, const std::string& url)>;

// Shows the placeholder (or nothing) at once, then the image of `url` when it comes. The last request for a
// view wins: earlier ones are cancelled. A result that arrives after the view's stringId changed is dropped
// (the view now shows something else); a failure leaves the placeholder. Main thread.
void setImageWithURL(const std::shared_ptr<uikit::ImageView>& imageView, const std::string& url,
                     std::shared_ptr<uikit::Image> placeholder = nullptr,
                     SetImageCompletion completion = nullptr, const LoadOptions& options = LoadOptions());
void cancelCurrentImageLoad(const std::shared_ptr<uikit::ImageView>& imageView);

}  // namespace imagecache
