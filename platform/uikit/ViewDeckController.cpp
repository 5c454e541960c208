/*
 * Runs a side drawer: the center controller's view fills the deck's view at index 0, and the left
 * controller's view is added over a dimming view (and an optional decoration view) only while the
 * left side is open. The children are adopted lazily by adopt(), which the accessors, setters,
 * openSide and viewDidLoad call first. openSide and closeSide ask the delegate, change openSide_
 * at once, and finish on main after the transition; a generation counter lets a later open or
 * close cancel an earlier finish. The deck makes the left side's appearance calls itself, since
 * forwardsAppearanceByViewMovement answers false.
 */
#include "platform/uikit/ViewDeckController.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TapGestureRecognizer.h"

namespace uikit {

ViewDeckController::ViewDeckController(std::shared_ptr<ViewController> center,
                                       std::shared_ptr<ViewController> left)
    : center_(std::move(center)), left_(std::move(left)) {}

// Guarded by adopted_ so that calls from every accessor never add the children twice; a null
// center or left is skipped, and children set later through the setters are adopted there instead.
void ViewDeckController::adopt() {
  if (adopted_) return;
  adopted_ = true;
  auto me = self<ViewController>();
  for (auto& vc : {center_, left_}) {
    if (!vc) continue;
    addChildViewController(vc);
    vc->didMoveToParentViewController(me);
  }
}

std::shared_ptr<ViewController> ViewDeckController::centerController() {
  adopt();
  return center_;
}

std::shared_ptr<ViewController> ViewDeckController::leftController() {
  adopt();
  return left_;
}

// The center always gets appearance calls; the left controller gets them only while the left side
// is open, so a deck appearing with the drawer closed makes only the center appear.
std::vector<std::shared_ptr<ViewController>> ViewDeckController::childViewControllersForAppearance() const {
  std::vector<std::shared_ptr<ViewController>> out;
  if (center_) out.push_back(center_);
  if (left_ && openSide_ == ViewDeckSide::left) out.push_back(left_);
  return out;
}

// The view starts at the main screen's bounds and stretches with its superview, and the center's
// own autoresizing keeps it filling the deck.
void ViewDeckController::loadView() {
  auto v = std::make_shared<View>(Screen::mainScreen().bounds());
  v->setAutoresizingMask(Autoresizing::flexibleWidth | Autoresizing::flexibleHeight);
  setView(v);
}

// adopt comes first so the center is already a child when installCenter loads its view, and that
// view takes frameForChildView's frame before its viewDidLoad.
void ViewDeckController::viewDidLoad() {
  adopt();
  installCenter();
}

// Index 0 keeps the center below the dimming, decoration and left views that openSide stacks on
// top. Does nothing before the deck's view loads; viewDidLoad installs it then.
void ViewDeckController::installCenter() {
  if (!center_ || !isViewLoaded()) return;
  auto v = center_->view();
  v->setFrame(viewIfLoaded()->bounds());
  v->setAutoresizingMask(Autoresizing::flexibleWidth | Autoresizing::flexibleHeight);
  viewIfLoaded()->insertSubview(v, 0);
}

// On screen, the old center gets unanimated disappear calls around the removal of its view, and
// the new one gets appear calls around its insertion; off screen only the containment calls are
// made. The current center passed again is ignored, and null leaves the deck with no center.
void ViewDeckController::setCenterController(const std::shared_ptr<ViewController>& vc) {
  adopt();
  if (vc == center_) return;
  bool visible = isVisible();
  auto old = center_;
  if (old) {
    if (visible) old->beginAppearanceTransition(false, false);
    if (old->isViewLoaded()) old->viewIfLoaded()->removeFromSuperview();
    if (visible) old->endAppearanceTransition();
    old->willMoveToParentViewController(nullptr);
    old->removeFromParentViewController();
  }
  center_ = vc;
  if (vc) {
    addChildViewController(vc);
    if (visible) vc->beginAppearanceTransition(true, false);
    installCenter();
    if (visible) vc->endAppearanceTransition();
    vc->didMoveToParentViewController(self<ViewController>());
  }
}

// An open left side is closed unanimated first, so its view is removed and its appearance ended
// before it leaves the children. The new left is only adopted; its view is added on the next
// openSide.
void ViewDeckController::setLeftController(const std::shared_ptr<ViewController>& vc) {
  adopt();
  if (vc == left_) return;
  if (openSide_ == ViewDeckSide::left) closeSide(false);
  if (left_) {
    left_->willMoveToParentViewController(nullptr);
    left_->removeFromParentViewController();
  }
  left_ = vc;
  if (vc) {
    addChildViewController(vc);
    vc->didMoveToParentViewController(self<ViewController>());
  }
}

// The preferred width capped at the deck's width, or the deck's width less 44 when no width is
// preferred. With a deck 375 wide: preferred 300 gives 300, 500 gives 375, 0 gives 331. The main
// screen's width is used until the deck's view loads.
double ViewDeckController::leftWidth() {
  if (!left_) return 0;
  double w = left_->preferredContentSize().width;
  double full = isViewLoaded() ? viewIfLoaded()->bounds().width() : Screen::mainScreen().bounds().width();
  return w > 0 ? std::min(w, full) : full - 44;
}

// Children are matched by address: the left gets the drawer width and full height, the center the
// whole bounds, and any other child no frame.
std::optional<Rect> ViewDeckController::frameForChildView(const ViewController& child) {
  Rect b = viewIfLoaded() ? viewIfLoaded()->bounds() : Screen::mainScreen().bounds();
  if (&child == left_.get()) return Rect(0, 0, leftWidth(), b.height());
  if (&child == center_.get()) return b;
  return std::nullopt;
}

// Built on the first call at screen size; openSide and layoutDrawer later size it to the deck. The
// tap handler holds the deck weakly, because the deck owns this view and its recognizer, and a
// strong capture would keep them alive together.
std::shared_ptr<View> ViewDeckController::dimmingView() {
  if (!dimmingView_) {
    dimmingView_ = std::make_shared<View>(Screen::mainScreen().bounds());
    dimmingView_->setBackgroundColor(Color::blackColor().colorWithAlphaComponent(0.5));
    dimmingView_->setAccessibilityIdentifier("drawer.dimming");
    dimmingTap_ = std::make_shared<TapGestureRecognizer>();
    std::weak_ptr<ViewDeckController> weak = std::static_pointer_cast<ViewDeckController>(shared_from_this());
    dimmingTap_->addTarget({}, [weak](GestureRecognizer&) {
      if (auto deck = weak.lock()) deck->closeSide(true);
    });
    dimmingView_->addGestureRecognizer(dimmingTap_);
  }
  return dimmingView_;
}

// The previous decoration is removed from its superview. The new one is shown at once only while a
// side is open; otherwise openSide adds it.
void ViewDeckController::setDecorationView(const std::shared_ptr<View>& v) {
  if (decorationView_) decorationView_->removeFromSuperview();
  decorationView_ = v;
  if (v && openSide_ != ViewDeckSide::none && isViewLoaded()) viewIfLoaded()->addSubview(v);
}

// Runs on every layout pass, so a resized deck keeps the dimming view at its bounds and the open
// left view at the drawer width.
void ViewDeckController::layoutDrawer() {
  if (!isViewLoaded()) return;
  Rect b = viewIfLoaded()->bounds();
  if (dimmingView_) dimmingView_->setFrame(b);
  if (left_ && left_->isViewLoaded() && openSide_ == ViewDeckSide::left) {
    left_->viewIfLoaded()->setFrame(Rect(0, 0, leftWidth(), b.height()));
  }
}

void ViewDeckController::viewDidLayoutSubviews() { layoutDrawer(); }

// Only the left side opens: right, none, or a missing left controller answer false. Already open
// answers true without asking the delegate.
bool ViewDeckController::openSide(ViewDeckSide side, bool animated) {
  adopt();
  if (side != ViewDeckSide::left || !left_) return false;
  if (openSide_ == side) return true;
  // keep holds the deck while the delegate runs and is the source of the finish's weak pointer.
  auto keep = self<ViewDeckController>();
  if (auto d = delegate(); d && !d->shouldOpenSide(*this, side)) return false;
  // Loads the deck's view, so container below is never null.
  view();
  // Set before the views move, so childViewControllersForAppearance includes the left controller
  // from here on.
  openSide_ = side;
  bool visible = isVisible();
  auto container = viewIfLoaded();
  auto dim = dimmingView();
  dim->setFrame(container->bounds());
  container->addSubview(dim);
  // Stacking order is dimming, then decoration, then the left view on top, all above the center at
  // index 0.
  if (decorationView_) container->addSubview(decorationView_);
  auto leftView = left_->view();
  if (visible) left_->beginAppearanceTransition(true, animated);
  container->addSubview(leftView);
  layoutDrawer();
  // The alpha found on the dimming view is the fade-in target, so an alpha set on it is kept; an
  // alpha of 0 is taken as 1.
  double dimAlpha = dim->alpha() > 0 ? dim->alpha() : 1;
  // A finish whose generation is no longer current returns early, so a close during the 0.3 s open
  // skips the open's end calls and didOpenSide.
  auto gen = ++generation_;
  std::weak_ptr<ViewDeckController> weak = keep;
  auto finish = [weak, gen, visible] {
    auto deck = weak.lock();
    if (!deck || deck->generation_ != gen) return;
    if (visible) deck->left_->endAppearanceTransition();
    if (auto d = deck->delegate()) d->didOpenSide(*deck, ViewDeckSide::left);
  };
  if (animated) {
    dim->setAlpha(0);
    // Starts one drawer width to the left with the dimming transparent, then slides to identity
    // while the dimming fades in.
    leftView->setTransform(AffineTransform::makeTranslation(-leftWidth(), 0));
    View::animateWithDuration(transitionDuration, [&] {
      dim->setAlpha(dimAlpha);
      leftView->setTransform(AffineTransform::identity());
    });
    foundation::DispatchQueue::main().asyncAfter(transitionDuration, finish);
  } else {
    // Even unanimated, the finish runs on a later turn of main, so didOpenSide never runs inside
    // this call.
    foundation::DispatchQueue::main().async(finish);
  }
  return true;
}

// Already closed answers true with no delegate call. A refusing delegate leaves the side open and
// answers false.
bool ViewDeckController::closeSide(bool animated) {
  if (openSide_ == ViewDeckSide::none) return true;
  auto keep = self<ViewDeckController>();
  ViewDeckSide side = openSide_;
  if (auto d = delegate(); d && !d->willCloseSide(*this, side)) return false;
  // Cleared before the slide, so the deck reports closed and stops forwarding appearance to the
  // left controller at once.
  openSide_ = ViewDeckSide::none;
  bool visible = isVisible();
  if (visible) left_->beginAppearanceTransition(false, animated);
  auto gen = ++generation_;
  std::weak_ptr<ViewDeckController> weak = keep;
  // The side that closes, even when another left controller (or none) is set while it slides out.
  auto closing = left_;
  auto finish = [weak, gen, visible, side, closing] {
    auto deck = weak.lock();
    if (!deck || deck->generation_ != gen) return;
    if (closing->isViewLoaded()) {
      closing->viewIfLoaded()->removeFromSuperview();
      closing->viewIfLoaded()->setTransform(AffineTransform::identity());
    }
    if (deck->dimmingView_) deck->dimmingView_->removeFromSuperview();
    if (deck->decorationView_) deck->decorationView_->removeFromSuperview();
    if (visible) closing->endAppearanceTransition();
    if (auto d = deck->delegate()) d->didCloseSide(*deck, side);
  };
  if (animated) {
    // Only the left view slides out by the drawer width; the dimming and decoration stay until
    // finish removes them and resets the left view's transform.
    auto leftView = left_->viewIfLoaded();
    double width = leftWidth();
    View::animateWithDuration(transitionDuration, [&] {
      if (leftView) leftView->setTransform(AffineTransform::makeTranslation(-width, 0));
    });
    foundation::DispatchQueue::main().asyncAfter(transitionDuration, finish);
  } else {
    // Unanimated closing finishes synchronously, so setLeftController finds the old left's view
    // already removed when it detaches it.
    finish();
  }
  return true;
}

bool ViewDeckController::swipeOpen() { return openSide(ViewDeckSide::left, true); }

// Answers false when nothing is open or the dimming view has no superview, since a tap could not
// reach it then.
bool ViewDeckController::tapDimming() {
  if (openSide_ == ViewDeckSide::none || !dimmingView_ || !dimmingView_->superview()) return false;
  return closeSide(true);
}

}  // namespace uikit
