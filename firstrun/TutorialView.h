#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "firstrun/TutorialPage.h"
#include "firstrun/TutorialViewDelegate.h"
#include "platform/uikit/CollectionView.h"
#include "platform/uikit/CollectionViewDataSource.h"
#include "platform/uikit/CollectionViewDelegate.h"
#include "platform/uikit/PageControl.h"
#include "viewkit/AutoLocalizedCustomButton.h"
#include "viewkit/StoreBasicViewWithNib.h"

namespace tesvane {

// The first-run tutorial laid over a screen: pages side by side that move on only by their own buttons, a
// skip button, and the notifications question. It removes itself when it ends and tells its delegate.
class TutorialView : public StoreBasicViewWithNib,
                     public uikit::CollectionViewDataSource,
                     public uikit::CollectionViewDelegateFlowLayout {
 public:
  // Asks for the push permission and calls `answered` once: when the permission changed or the prompt was
  // answered, or at once when no prompt will show (already decided). The application wires the push
  // service in; while nothing is wired there is no prompt.
  using PushPermissionRequest = std::function<void(std::function<void()> answered)>;
  static void setPushPermissionRequest(PushPermissionRequest request);

  // Shows the tutorial over a screen: made with the main screen's bounds, told its delegate, added to the
  // root view with its four edges pinned, then set up. The root view keeps it until it ends.
  static std::shared_ptr<TutorialView> showOver(const std::shared_ptr<uikit::View>& rootView,
                                                std::weak_ptr<TutorialViewDelegate> delegate);

  using StoreBasicViewWithNib::StoreBasicViewWithNib;
  std::string className() const override { return "TutorialView"; }

  // Outlets.
  std::shared_ptr<uikit::CollectionView> collectionView() const { return collectionView_.lock(); }
  void setCollectionView(const std::shared_ptr<uikit::CollectionView>& v) { collectionView_ = v; }
  std::shared_ptr<uikit::PageControl> pageControl() const { return pageControl_.lock(); }
  void setPageControl(const std::shared_ptr<uikit::PageControl>& v) { pageControl_ = v; }
  std::shared_ptr<AutoLocalizedCustomButton> skipButton() const { return skipButton_.lock(); }
  void setSkipButton(const std::shared_ptr<AutoLocalizedCustomButton>& v) { skipButton_ = v; }

  const std::vector<TutorialPage>& arr() const { return arr_; }
  void setArr(std::vector<TutorialPage> pages);
  const std::string& identifier() const { return identifier_; }
  std::shared_ptr<TutorialViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TutorialViewDelegate> d) { delegate_ = std::move(d); }

  void setupView() override;
  virtual void createPages();
  virtual void skipPress();
  // Also tears the pages down, so no page player or player controller outlives the tutorial.
  void removeFromSuperview() override;

  long numberOfItemsInSection(uikit::CollectionView&, long) override { return long(arr_.size()); }
  std::shared_ptr<uikit::CollectionViewCell> cellForItemAtIndexPath(
      uikit::CollectionView& collectionView, const uikit::IndexPath& indexPath) override;
  std::optional<uikit::Size> sizeForItemAtIndexPath(uikit::CollectionView&, uikit::CollectionViewFlowLayout&,
                                                    const uikit::IndexPath&) override;
  void didEndDisplayingCell(uikit::CollectionView&, const std::shared_ptr<uikit::CollectionViewCell>& cell,
                            const uikit::IndexPath&) override;

  static constexpr double skipFadeDuration = 0.2;
  // The longest the notifications page waits for the permission answer before it moves on by itself.
  static constexpr double permissionAnswerWait = 30;

 private:
  void showNextPage();
  void notificationsAnswer(bool allow);
  void finish();
  static void removePages(const std::shared_ptr<uikit::CollectionViewCell>& cell);

  std::weak_ptr<uikit::CollectionView> collectionView_;
  std::vector<TutorialPage> arr_;
  std::string identifier_ = "TutorialCell";
  std::weak_ptr<uikit::PageControl> pageControl_;
  std::weak_ptr<AutoLocalizedCustomButton> skipButton_;
  std::weak_ptr<TutorialViewDelegate> delegate_;
};

}  // namespace tesvane
