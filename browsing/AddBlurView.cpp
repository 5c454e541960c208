/*
 * Blur editor over a wallpaper: create registers an interface builder once, loads it with the
 * editor as owner, and the builder wires the editor's image view, slider, close-button top
 * constraint and hideable controls. The editor keeps the unblurred image and renders a Gaussian
 * blur from it with a radius of slider value × kRadiusPerSliderUnit, once at creation and again on
 * each slider change. Image view, slider and constraint are held weakly; the controls to fade are
 * held strongly in animateViews_. Every way out goes through removeFromSuperview, which also
 * clears the hosting pager's reference when it points at this editor.
 */
#include "browsing/AddBlurView.h"

#include <mutex>

#include "browsing/WallpaperPagerViewController.h"
#include "catalogue/FoundationExtensions.h"
#include "platform/uikit/ImageFilter.h"
#include "platform/uikit/Nib.h"
#include "viewkit/ViewExtensions.h"

namespace tesvane {

namespace {

// The editor's content: the image over the whole view, the close button at the top right (its top is the
// pager's to set) and the slider near the bottom; the button and the slider are the controls that hide.
uikit::Nib::Objects buildAddBlurView(const std::shared_ptr<uikit::Object>& owner) {
  // Loaded through create the owner is the editor; any other owner gets an empty frame and no
  // wiring.
  auto editor = std::dynamic_pointer_cast<AddBlurView>(owner);
  auto root = std::make_shared<uikit::View>(editor ? editor->bounds() : uikit::Rect{});
  auto image = std::make_shared<uikit::ImageView>();
  image->setAccessibilityIdentifier("blurImage");
  image->setContentMode(uikit::ContentMode::scaleAspectFill);
  image->setClipsToBounds(true);
  image->setTranslatesAutoresizingMaskIntoConstraints(false);
  root->addSubview(image);
  // The image fills the root edge to edge.
  layoutAttachAllWithMargin(image, 0);

  auto close = std::make_shared<uikit::Button>(uikit::Rect{{0, 0}, {44, 44}});
  close->setAccessibilityIdentifier("blurClose");
  close->setTitle(localized("Close"), uikit::ControlState::normal);
  close->setTranslatesAutoresizingMaskIntoConstraints(false);
  root->addSubview(close);
  // Kept so the pager can move the close button; it starts 20 points below the root's top.
  auto top = close->topAnchor().constraintEqualToAnchor(root->topAnchor(), 20);
  uikit::LayoutConstraint::activateConstraints(
      {top, close->trailingAnchor().constraintEqualToAnchor(root->trailingAnchor(), -16),
       close->widthAnchor().constraintEqualToConstant(44),
       close->heightAnchor().constraintEqualToConstant(44)});

  auto slider = std::make_shared<uikit::Slider>(uikit::Rect{{0, 0}, {240, 30}});
  slider->setAccessibilityIdentifier("blurSlider");
  slider->setMinimumValue(0);
  slider->setMaximumValue(1);
  // First render uses 0.35 × 20 = a radius of 7.
  slider->setValue(0.35);
  slider->setTranslatesAutoresizingMaskIntoConstraints(false);
  root->addSubview(slider);
  uikit::LayoutConstraint::activateConstraints(
      {slider->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor(), 40),
       slider->trailingAnchor().constraintEqualToAnchor(root->trailingAnchor(), -40),
       slider->bottomAnchor().constraintEqualToAnchor(root->bottomAnchor(), -120),
       slider->heightAnchor().constraintEqualToConstant(30)});

  if (editor) {
    editor->setImageView(image);
    editor->setSlider(slider);
    editor->setCloseButtonTopConstraint(top);
    editor->setAnimateViews({close, slider});
    // The cast picks the button-taking overload of close from the two.
    close->addTarget(
        editor,
        static_cast<void (AddBlurView::*)(const std::shared_ptr<uikit::Button>&)>(&AddBlurView::close),
        uikit::ControlEvents::touchUpInside);
    slider->addTarget(editor, &AddBlurView::sliderValueDidChange, uikit::ControlEvents::valueChanged);
  }
  return {root};
}

}  // namespace

// call_once keeps a second call from registering the builder again.
void registerAddBlurViewInterfaceFile() {
  static std::once_flag once;
  std::call_once(once, [] { uikit::Nib::registerBuilder(AddBlurView::kNibName, buildAddBlurView); });
}

std::shared_ptr<AddBlurView> AddBlurView::create(const std::shared_ptr<uikit::Image>& image,
                                                 const uikit::Rect& frame) {
  registerAddBlurViewInterfaceFile();
  auto editor = std::make_shared<AddBlurView>(frame);
  editor->setAccessibilityIdentifier("addBlurView");
  editor->originalImage_ = image;
  // The editor is the owner, so the builder fills the editor's weak references; the content view,
  // now a subview, keeps those views alive.
  auto content = loadNib(editor);
  editor->addSubview(content);
  addSimpleConstraints(content);
  if (auto view = editor->imageView()) view->setImage(image);
  // One render per release of the slider, not one per movement.
  if (auto slider = editor->slider()) slider->setContinuous(false);
  // The first blur is shown before the editor is returned.
  editor->updateBlur();
  return editor;
}

void AddBlurView::sliderValueDidChange(const std::shared_ptr<uikit::Slider>&) { updateBlur(); }

void AddBlurView::updateBlur() {
  auto control = slider();
  // Without a slider the radius is 0.
  const float value = control ? static_cast<float>(control->value()) : 0.0f;
  const double radius = static_cast<double>(value * kRadiusPerSliderUnit);
  if (!originalImage_) return;
  // A failed render leaves the previous image shown.
  if (auto blurred = blurredImage(originalImage_, radius)) {
    if (auto view = imageView()) view->setImage(blurred);
  }
}

std::shared_ptr<uikit::Image> AddBlurView::blurredImage(const std::shared_ptr<uikit::Image>& image,
                                                        double radius) {
  return uikit::ImageFilter::gaussianBlur(image, radius);
}

void AddBlurView::close(const std::shared_ptr<uikit::Button>&) { close(); }

void AddBlurView::close() {
  auto self = std::static_pointer_cast<View>(shared_from_this());
  // Outside the pager close does nothing.
  if (!std::dynamic_pointer_cast<WallpaperPagerViewController>(parentViewController(self))) return;
  removeFromSuperview();
}

void AddBlurView::hideControls() {
  for (const auto& view : animateViews_) view->setAlpha(0);
}

void AddBlurView::showControlsAndRemove() {
  for (const auto& view : animateViews_) view->setAlpha(1);
  removeFromSuperview();
}

bool AddBlurView::controlsHidden() const {
  // Only the first control's alpha is checked; with no controls the answer is false.
  return !animateViews_.empty() && animateViews_.front()->alpha() == 0;
}

void AddBlurView::touchesEnded(const uikit::Touches& touches, const uikit::Event& event) {
  uikit::View::touchesEnded(touches, event);
  if (!controlsHidden()) return;
  // Weak, so the pending animation does not keep a departed editor alive; the controls come back
  // and the editor leaves within the animation block.
  std::weak_ptr<AddBlurView> weak = std::static_pointer_cast<AddBlurView>(shared_from_this());
  uikit::View::animateWithDuration(0.2, [weak] {
    if (auto editor = weak.lock()) editor->showControlsAndRemove();
  });
}

void AddBlurView::removeFromSuperview() {
  // The lock is empty when no shared_ptr owns the editor; then it leaves without touching the
  // pager.
  auto self = std::static_pointer_cast<AddBlurView>(weak_from_this().lock());
  if (!self) {
    uikit::View::removeFromSuperview();
    return;
  }
  // Looked up before leaving, while the editor is still in the pager's view hierarchy.
  auto pager = std::dynamic_pointer_cast<WallpaperPagerViewController>(parentViewController(self));
  uikit::View::removeFromSuperview();
  // Cleared only when the pager's editor is this one, so a newer editor it holds is kept.
  if (pager && pager->addBlurView() == self) pager->setAddBlurView(nullptr);
}

}  // namespace tesvane
