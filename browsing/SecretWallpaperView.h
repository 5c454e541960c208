#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Timer.h"
#include "platform/uikit/ActivityIndicatorView.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/LayoutConstraint.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/VisualEffectView.h"
#include "viewkit/AutoFontSizeLabel.h"

namespace tesvane {

// The cover of the current secret wallpaper inside its page: a blurred background, two texts and a play
// button that shows a video ad (or an interstitial in its place) to unlock the wallpaper.
class SecretWallpaperView : public uikit::View {
 public:
  static constexpr const char* kNibName = "SecretWallpaperView3";
  static constexpr const char* kPlayImageName = "play_secret.png";

  // initWithFrame: the view from its interface file, prepared for rotation on an iPad.
  static std::shared_ptr<SecretWallpaperView> create(const uikit::Rect& frame);
  explicit SecretWallpaperView(const uikit::Rect& frame = uikit::Rect()) : uikit::View(frame) {}
  ~SecretWallpaperView() override;
  std::string className() const override { return "SecretWallpaperView"; }

  std::shared_ptr<uikit::Button> button() const { return button_.lock(); }
  void setButton(const std::shared_ptr<uikit::Button>& b) { button_ = b; }
  const std::string& objectId() const { return objectId_; }
  void setObjectId(const std::string& id) { objectId_ = id; }
  const std::shared_ptr<foundation::Timer>& timer() const { return timer_; }
  void setTimer(std::shared_ptr<foundation::Timer> t) { timer_ = std::move(t); }
  std::shared_ptr<AutoFontSizeLabel> topLabel() const { return topLabel_.lock(); }
  void setTopLabel(const std::shared_ptr<AutoFontSizeLabel>& l) { topLabel_ = l; }
  std::shared_ptr<AutoFontSizeLabel> bottomLAbel() const { return bottomLAbel_.lock(); }
  void setBottomLAbel(const std::shared_ptr<AutoFontSizeLabel>& l) { bottomLAbel_ = l; }
  const std::vector<std::shared_ptr<uikit::LayoutConstraint>>& constraintsForLanscape() const {
    return constraintsForLanscape_;
  }
  void setConstraintsForLanscape(std::vector<std::shared_ptr<uikit::LayoutConstraint>> c) {
    constraintsForLanscape_ = std::move(c);
  }
  bool isLanscape() const { return isLanscape_; }
  std::shared_ptr<uikit::VisualEffectView> blur() const { return blur_.lock(); }
  void setBlur(const std::shared_ptr<uikit::VisualEffectView>& b) { blur_ = b; }
  std::shared_ptr<uikit::ImageView> image() const { return image_.lock(); }
  void setImage(const std::shared_ptr<uikit::ImageView>& i) { image_ = i; }
  std::vector<std::shared_ptr<uikit::LayoutConstraint>>& ipadMIniConstraints() {
    return ipadMIniConstraints_;
  }

  void awakeFromNib() override;
  // The play button: a ready video shows now; otherwise one is loaded first (further taps are ignored until
  // the load has answered).
  void showAd(const std::shared_ptr<uikit::Button>& sender);
  void tryToShowAd();
  void rotate();
  std::shared_ptr<uikit::ViewController> viewController();
  void removeFromSuperview() override;

  // Test hook: whether this overlay is the one following rotation.
  bool observesOrientation() const;

 private:
  void prepareRotation();
  void dropOrientationObserver();

  std::weak_ptr<uikit::Button> button_;
  std::string objectId_;
  std::shared_ptr<foundation::Timer> timer_;
  std::weak_ptr<AutoFontSizeLabel> topLabel_;
  std::weak_ptr<AutoFontSizeLabel> bottomLAbel_;
  std::vector<std::shared_ptr<uikit::LayoutConstraint>> constraintsForLanscape_;
  bool isLanscape_ = false;
  std::weak_ptr<uikit::VisualEffectView> blur_;
  std::weak_ptr<uikit::ImageView> image_;
  std::vector<std::shared_ptr<uikit::LayoutConstraint>> ipadMIniConstraints_;
  std::shared_ptr<uikit::ActivityIndicatorView> spinner_;
};

// Registers the interface file "SecretWallpaperView3". Idempotent.
void registerSecretWallpaperViewInterfaceFile();

}  // namespace tesvane
