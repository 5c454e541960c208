/*
 * Builds the drawer with a decoration view that ignores touches on itself: hitTest returns nothing
 * when the hit lands on the bare view, so only its subviews catch touches and the rest pass to
 * what lies beneath. After each layout the decoration is stretched to the controller's full
 * bounds.
 */
#include "app/CustomIIViewDeckController.h"

namespace tesvane {

namespace {
// Touches fall through to the dimming view below except on the buttons placed on it.
class DecorationView : public uikit::View {
 public:
  std::string className() const override { return "DecorationView"; }
  std::shared_ptr<uikit::View> hitTest(uikit::Point point, const uikit::Event* event) override {
    auto hit = uikit::View::hitTest(point, event);
    return hit.get() == this ? nullptr : hit;
  }
};
}  // namespace

CustomIIViewDeckController::CustomIIViewDeckController(std::shared_ptr<uikit::ViewController> center,
                                                       std::shared_ptr<uikit::ViewController> left)
    : uikit::ViewDeckController(std::move(center), std::move(left)) {
  auto decoration = std::make_shared<DecorationView>();
  decoration->setAccessibilityIdentifier("drawerDecoration");
  setDecorationView(decoration);
}

void CustomIIViewDeckController::viewDidLayoutSubviews() {
  uikit::ViewDeckController::viewDidLayoutSubviews();
  // The base layout runs first; the decoration is sized only once the view is loaded.
  if (auto decoration = decorationView(); decoration && isViewLoaded()) {
    decoration->setFrame(viewIfLoaded()->bounds());
    decoration->layoutIfNeeded();
  }
}

}  // namespace tesvane
