#pragma once
#include <memory>

#include "platform/uikit/ViewController.h"

namespace uikit {

class ViewDeckController;
class TapGestureRecognizer;

enum class ViewDeckSide { none, left, right };

// Asked before the drawer opens or closes (every method optional; the default answers yes).
class ViewDeckControllerDelegate {
 public:
  virtual ~ViewDeckControllerDelegate() = default;
  virtual bool shouldOpenSide(ViewDeckController&, ViewDeckSide) { return true; }
  // Asked before every close, whatever its cause (code, swipe, a tap on the dimming); no keeps it open.
  virtual bool willCloseSide(ViewDeckController&, ViewDeckSide) { return true; }
  virtual void didOpenSide(ViewDeckController&, ViewDeckSide) {}
  virtual void didCloseSide(ViewDeckController&, ViewDeckSide) {}
};

// A side drawer: the center controller fills the view; the left one slides in over a dimming view, as wide
// as its preferred content size.
class ViewDeckController : public ViewController {
 public:
  ViewDeckController(std::shared_ptr<ViewController> center, std::shared_ptr<ViewController> left);
  std::string className() const override { return "ViewDeckController"; }

  std::shared_ptr<ViewController> centerController();
  void setCenterController(const std::shared_ptr<ViewController>& vc);
  std::shared_ptr<ViewController> leftController();
  void setLeftController(const std::shared_ptr<ViewController>& vc);
  std::shared_ptr<ViewDeckControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<ViewDeckControllerDelegate>& d) { delegate_ = d; }

  // Asks the delegate; answers whether the side opens.
  bool openSide(ViewDeckSide side, bool animated);
  // Asks the delegate; answers whether the side closes.
  bool closeSide(bool animated);
  ViewDeckSide openSide() const { return openSide_; }
  bool isSideOpen(ViewDeckSide side) const { return openSide_ == side && side != ViewDeckSide::none; }
  double leftWidth();

  // Created once and kept (its colour persists); a tap on it closes the side.
  std::shared_ptr<View> dimmingView();
  std::shared_ptr<View> decorationView() const { return decorationView_; }
  void setDecorationView(const std::shared_ptr<View>& v);

  // Test hooks.
  bool swipeOpen();
  bool tapDimming();

  void loadView() override;
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  std::vector<std::shared_ptr<ViewController>> childViewControllersForAppearance() const override;
  bool forwardsAppearanceByViewMovement() const override { return false; }
  // The left side is laid out at its width from the start, so everything it shows fits it.
  std::optional<Rect> frameForChildView(const ViewController& child) override;

 private:
  void adopt();
  void installCenter();
  void layoutDrawer();

  std::shared_ptr<ViewController> center_;
  std::shared_ptr<ViewController> left_;
  bool adopted_ = false;
  std::weak_ptr<ViewDeckControllerDelegate> delegate_;
  ViewDeckSide openSide_ = ViewDeckSide::none;
  std::shared_ptr<View> dimmingView_;
  std::shared_ptr<View> decorationView_;
  std::shared_ptr<TapGestureRecognizer> dimmingTap_;
  std::uint64_t generation_ = 0;
};

}  // namespace uikit
