#pragma once
#include <cstdint>
#include <memory>

#include "platform/uikit/ScrollViewDelegate.h"
#include "platform/uikit/View.h"

namespace uikit {

class RefreshControl;
class PanGestureRecognizer;

enum class ContentInsetAdjustmentBehavior { automatic, scrollableAxes, never, always };
enum class SwipeDirection { right = 1, left = 2, up = 4, down = 8 };

// A view whose bounds origin is the content offset. Scrolling by the user is simulated with test hooks
// (swipes and drags on the clock) and with touches through its pan recognizer.
class ScrollView : public View {
 public:
  explicit ScrollView(const Rect& frame = Rect());
  ~ScrollView() override;
  std::string className() const override { return "ScrollView"; }

  Point contentOffset() const { return bounds().origin; }
  // Unanimated: did-scroll inline and the content updated at once. Animated: 0.3 s on the clock with
  // did-scroll steps, then did-end-scrolling-animation.
  void setContentOffset(Point offset, bool animated = false);
  Size contentSize() const { return contentSize_; }
  virtual void setContentSize(Size s) { contentSize_ = s; }
  EdgeInsets contentInset() const { return contentInset_; }
  void setContentInset(EdgeInsets e) { contentInset_ = e; }
  EdgeInsets adjustedContentInset() const { return contentInset_; }
  ContentInsetAdjustmentBehavior contentInsetAdjustmentBehavior() const { return adjustment_; }
  void setContentInsetAdjustmentBehavior(ContentInsetAdjustmentBehavior b) { adjustment_ = b; }
  bool isPagingEnabled() const { return pagingEnabled_; }
  void setPagingEnabled(bool p) { pagingEnabled_ = p; }
  bool isDirectionalLockEnabled() const { return directionalLock_; }
  void setDirectionalLockEnabled(bool d) { directionalLock_ = d; }
  bool isScrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool s) { scrollEnabled_ = s; }
  bool bounces() const { return bounces_; }
  void setBounces(bool b) { bounces_ = b; }
  bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
  void setAlwaysBounceVertical(bool b) { alwaysBounceVertical_ = b; }
  bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
  void setShowsHorizontalScrollIndicator(bool s) { showsHorizontal_ = s; }
  bool showsVerticalScrollIndicator() const { return showsVertical_; }
  void setShowsVerticalScrollIndicator(bool s) { showsVertical_ = s; }
  bool isDragging() const { return dragging_; }
  bool isDecelerating() const { return decelerating_; }
  bool isTracking() const { return dragging_; }
  std::shared_ptr<RefreshControl> refreshControl() const { return refreshControl_; }
  void setRefreshControl(const std::shared_ptr<RefreshControl>& r);

  std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
  virtual void setDelegate(const std::weak_ptr<ScrollViewDelegate>& d) { delegate_ = d; }

  // The offset ends with r visible (nearest edge); animated completes on the clock.
  void scrollRectToVisible(const Rect& r, bool animated);
  // Offsets the content can rest at (with the insets).
  Point minimumContentOffset() const;
  Point maximumContentOffset() const;
  bool scrollsHorizontally() const;

  // The recognizer that scrolls on touches (created with the view).
  std::shared_ptr<PanGestureRecognizer> panGestureRecognizer();

  // Test hooks. A swipe drags to `page` (page = bounds size) in steps on the clock: will-begin-dragging,
  // did-scroll steps (0.3 s), did-end-dragging, did-end-decelerating at rest. The instant variant does the
  // same calls without waiting.
  void swipeToPage(long page, double seconds = 0.3);
  void swipeToPageInstant(long page);
  // A drag to an offset, then deceleration (paging snaps to the nearest page in the drag's direction).
  void dragTo(Point offset, double seconds = 0.3);
  long currentPage() const;
  // Steps of a simulated move.
  static constexpr int swipeSteps = 10;

  void setValueForKey(const std::string& key, const foundation::Value& value) override;
  // The content offset when scrolled.
  std::vector<std::string> dumpExtras() const override;

 protected:
  // The offset changed: subclasses update their content before did-scroll goes out.
  virtual void contentOffsetDidChange() {}
  void boundsSizeDidChange(Size oldSize) override;
  // Drag life cycle (used by swipes and by the pan recognizer).
  void beginDrag();
  void moveDrag(Point offset);
  void endDrag(Point velocity, bool animatedSettle);
  Point clampOffset(Point p) const;
  Point pageOffsetFor(Point p, Point velocity) const;

 private:
  void applyOffset(Point p);
  void cancelScrollAnimation();
  void handlePan();

  Size contentSize_;
  EdgeInsets contentInset_;
  ContentInsetAdjustmentBehavior adjustment_ = ContentInsetAdjustmentBehavior::automatic;
  bool pagingEnabled_ = false;
  bool directionalLock_ = false;
  bool scrollEnabled_ = true;
  bool bounces_ = true;
  bool alwaysBounceVertical_ = false;
  bool showsHorizontal_ = true;
  bool showsVertical_ = true;
  bool dragging_ = false;
  bool decelerating_ = false;
  std::shared_ptr<RefreshControl> refreshControl_;
  std::weak_ptr<ScrollViewDelegate> delegate_;
  std::shared_ptr<PanGestureRecognizer> pan_;
  Point panStartOffset_;
  std::uint64_t animationGeneration_ = 0;
};

}  // namespace uikit
