#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/admob/FullScreenAd.h"
#include "platform/uikit/Geometry.h"

namespace uikit {
class ViewController;
}

namespace admob {

// A received native ad: its texts and the sizes of its images (the simulated network draws no pixels).
class NativeAd {
 public:
  std::string headline;
  std::string body;
  std::string callToAction;
  std::optional<std::string> store;
  std::optional<std::string> price;
  std::optional<double> starRating;
  std::optional<uikit::Size> icon;
  std::vector<uikit::Size> images;
  bool hasVideoContent = false;
  // Width over height of the video; 0 when unknown.
  double mediaAspectRatio = 0;

  // The simulated network's ad number `serial`.
  static std::shared_ptr<NativeAd> simulated(int serial);
};

class AdLoader;

// How native ads are asked for: video sound, the media's shape and the corner of the AdChoices mark.
struct NativeAdOptions {
  enum class MediaAspectRatio { any, landscape, portrait, square };
  enum class AdChoicesPosition { topRight, topLeft, bottomRight, bottomLeft };
  bool startMuted = false;
  MediaAspectRatio mediaAspectRatio = MediaAspectRatio::any;
  AdChoicesPosition adChoicesPosition = AdChoicesPosition::topRight;
};

class AdLoaderDelegate {
 public:
  virtual ~AdLoaderDelegate() = default;
  virtual void adLoaderDidReceiveNativeAd(AdLoader&, const std::shared_ptr<NativeAd>&) {}
  virtual void adLoaderDidFailToReceiveAdWithError(AdLoader&, const foundation::Error&) {}
  virtual void adLoaderDidFinishLoading(AdLoader&) {}
};

// Loads native ads from the simulated network (format "native"); answers the weak delegate on main.
class AdLoader : public std::enable_shared_from_this<AdLoader> {
 public:
  AdLoader(std::string adUnitID, std::weak_ptr<uikit::ViewController> rootViewController,
           NativeAdOptions options = {});
  const std::string& adUnitID() const { return unitId_; }
  const NativeAdOptions& options() const { return options_; }
  std::shared_ptr<uikit::ViewController> rootViewController() const { return root_.lock(); }
  void setDelegate(std::weak_ptr<AdLoaderDelegate> d) { delegate_ = std::move(d); }
  void loadRequest(const Request& request);

 private:
  std::string unitId_;
  std::weak_ptr<uikit::ViewController> root_;
  NativeAdOptions options_;
  std::weak_ptr<AdLoaderDelegate> delegate_;
};

}  // namespace admob
