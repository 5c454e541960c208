#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/Button.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/LayoutConstraint.h"
#include "platform/uikit/Slider.h"
#include "platform/uikit/View.h"

namespace tesvane {

// The blur editor laid over the wallpaper: the image blurred with the slider's radius, a close button, and
// controls that hide after a save and come back before the editor goes.
class AddBlurView : public uikit::View {
 public:
  static constexpr const char* kNibName = "AddBlurView";
  // Radius = slider value × this.
  static constexpr float kRadiusPerSliderUnit = 20.0f;

  // The editor over `image` (the unblurred wallpaper), sized `frame`.
  static std::shared_ptr<AddBlurView> create(const std::shared_ptr<uikit::Image>& image,
                                             const uikit::Rect& frame);
  explicit AddBlurView(const uikit::Rect& frame = uikit::Rect()) : uikit::View(frame) {}
  std::string className() const override { return "AddBlurView"; }

  std::shared_ptr<uikit::LayoutConstraint> closeButtonTopConstraint() const {
    return closeButtonTopConstraint_.lock();
  }
  void setCloseButtonTopConstraint(const std::shared_ptr<uikit::LayoutConstraint>& c) {
    closeButtonTopConstraint_ = c;
  }
  std::shared_ptr<uikit::ImageView> imageView() const { return imageView_.lock(); }
  void setImageView(const std::shared_ptr<uikit::ImageView>& v) { imageView_ = v; }
  std::shared_ptr<uikit::Slider> slider() const { return slider_.lock(); }
  void setSlider(const std::shared_ptr<uikit::Slider>& s) { slider_ = s; }
  const std::vector<std::shared_ptr<uikit::View>>& animateViews() const { return animateViews_; }
  void setAnimateViews(std::vector<std::shared_ptr<uikit::View>> views) { animateViews_ = std::move(views); }
  const std::shared_ptr<uikit::Image>& originalImage() const { return originalImage_; }

  void sliderValueDidChange(const std::shared_ptr<uikit::Slider>& sender);
  // Renders again from the original image with the slider's radius.
  void updateBlur();
  // Edges clamped, Gaussian of `radius`, cropped to the input: same size out. None when nothing renders.
  static std::shared_ptr<uikit::Image> blurredImage(const std::shared_ptr<uikit::Image>& image,
                                                    double radius);
  void close(const std::shared_ptr<uikit::Button>& sender);
  // Leaves only when hosted by the pager.
  void close();
  void hideControls();
  // Controls back, then the editor leaves. The pager calls it `dismiss`.
  void showControlsAndRemove();
  void dismiss() { showControlsAndRemove(); }
  bool controlsHidden() const;

  void touchesEnded(const uikit::Touches& touches, const uikit::Event& event) override;
  // The pager forgets its editor at every departure, so it never saves from or waits on one that is gone.
  void removeFromSuperview() override;

 private:
  std::weak_ptr<uikit::LayoutConstraint> closeButtonTopConstraint_;
  std::weak_ptr<uikit::ImageView> imageView_;
  std::weak_ptr<uikit::Slider> slider_;
  std::vector<std::shared_ptr<uikit::View>> animateViews_;
  std::shared_ptr<uikit::Image> originalImage_;
};

// Registers the interface file "AddBlurView". Idempotent.
void registerAddBlurViewInterfaceFile();

}  // namespace tesvane
