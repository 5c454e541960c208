#pragma once
#include <memory>
#include <string>

#include "platform/uikit/ActivityIndicatorView.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/View.h"

namespace tesvane {

// The second form of the secret-wallpaper cover: a title, a text and a round gradient play button. The
// waiting state lives in the views (spinner on, glyph hidden, button off); the callbacks in the catalogue.
class SecretWallpaperViewV2 : public uikit::View {
 public:
  static constexpr const char* kNibName = "SecretWallpaperViewV2";

  // Loads the interface file; the host calls `configure` once the button has its size.
  static std::shared_ptr<SecretWallpaperViewV2> loadFromNib();
  explicit SecretWallpaperViewV2(const uikit::Rect& frame = uikit::Rect()) : uikit::View(frame) {}
  std::string className() const override { return "SecretWallpaperViewV2"; }

  std::shared_ptr<uikit::ImageView> image() const { return image_.lock(); }
  void setImage(const std::shared_ptr<uikit::ImageView>& v) { image_ = v; }
  std::shared_ptr<uikit::Label> topLabel() const { return topLabel_.lock(); }
  void setTopLabel(const std::shared_ptr<uikit::Label>& v) { topLabel_ = v; }
  std::shared_ptr<uikit::Label> bottomLabel() const { return bottomLabel_.lock(); }
  void setBottomLabel(const std::shared_ptr<uikit::Label>& v) { bottomLabel_ = v; }
  std::shared_ptr<uikit::Button> button() const { return button_.lock(); }
  void setButton(const std::shared_ptr<uikit::Button>& v) { button_ = v; }
  std::shared_ptr<uikit::ActivityIndicatorView> activityIndicator() const {
    return activityIndicator_.lock();
  }
  void setActivityIndicator(const std::shared_ptr<uikit::ActivityIndicatorView>& v) {
    activityIndicator_ = v;
  }
  std::shared_ptr<uikit::ImageView> playImageView() const { return playImageView_.lock(); }
  void setPlayImageView(const std::shared_ptr<uikit::ImageView>& v) { playImageView_ = v; }

  void configure();
  void fillTexts();
  void styleViews();
  void playAd(const std::shared_ptr<uikit::Button>& sender);
  void presentAd();

 private:
  void setWaiting(bool waiting);

  std::weak_ptr<uikit::ImageView> image_;
  std::weak_ptr<uikit::Label> topLabel_;
  std::weak_ptr<uikit::Label> bottomLabel_;
  std::weak_ptr<uikit::Button> button_;
  std::weak_ptr<uikit::ActivityIndicatorView> activityIndicator_;
  std::weak_ptr<uikit::ImageView> playImageView_;
};

// Registers the interface file "SecretWallpaperViewV2". Idempotent.
void registerSecretWallpaperViewV2InterfaceFile();

}  // namespace tesvane
