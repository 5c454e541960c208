#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browsing/BasicWallpapperViewController.h"
#include "browsing/CounterViewLittleDelegate.h"
#include "browsing/WallpapesCollectionView.h"
#include "catalogue/DefaultsKeys.h"
#include "catalogue/WallpaperRecord.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/IndexPath.h"
#include "platform/uikit/LayoutConstraint.h"
#include "platform/uikit/PanGestureRecognizer.h"

namespace tesvane {

class CounterViewLittle;
class SocialPanelView;
class PreviewModeScreen;
class AddBlurView;
class FavoriteICloud;

// The home screen: the current list full screen, one wallpaper a page, with the page buttons, the position
// counter, the social panel and the lock/home preview over it. Pushed by the grid it shows a given list and
// closes with a swipe down (grid mode).
class WallpaperPagerViewController : public BasicWallpapperViewController,
                                     public WallpapperCollectionViewDelegate,
                                     public CounterViewLittleDelegate {
 public:
  // Posted by a page when its full image has loaded (object: the record's objectId).
  static constexpr const char* kImageLoadNotification = tesvane::kImageLoadNotification;
  // Posted on main with the row (an integer) of each new page at rest, for the watch link to mirror.
  static constexpr const char* kPageShownNotification = "WallpaperPageShownNotification";
  static constexpr int kNativeAdTag = WallpapesCollectionView::kNativeAdTag;

  WallpaperPagerViewController();
  ~WallpaperPagerViewController() override;
  std::string className() const override { return "WallpaperPagerViewController"; }

  // Shared by every pager of the process; main thread, except viewedWallpapers (see +FollowUp).
  static std::int64_t wallpapersBeforeAd();
  static void setWallpapersBeforeAd(std::int64_t value);
  static std::int64_t viewedWallpapers();
  static void setViewedWallpapers(std::int64_t value);
  static bool isRateItShowedOnThisAppRun();
  static void setIsRateItShowedOnThisAppRun(bool value);
  // The remote swipe step ("ads_inter_swipe_step", 30 when missing or zero).
  static std::int64_t swipeStep();
  // A new process for the three values above.
  static void resetClassValuesForTesting();

  // ---- Outlets (weak; the interface keeps the views).
  std::shared_ptr<uikit::Button> favoriteButton() const { return favoriteButton_.lock(); }
  void setFavoriteButton(const std::shared_ptr<uikit::Button>& b) { favoriteButton_ = b; }
  std::shared_ptr<CounterViewLittle> counterViewLittle() const { return counterViewLittle_.lock(); }
  void setCounterViewLittle(const std::shared_ptr<CounterViewLittle>& v) { counterViewLittle_ = v; }
  std::shared_ptr<uikit::LayoutConstraint> counterViewWidthConstraint() const {
    return counterViewWidthConstraint_.lock();
  }
  void setCounterViewWidthConstraint(const std::shared_ptr<uikit::LayoutConstraint>& c) {
    counterViewWidthConstraint_ = c;
  }
  std::shared_ptr<uikit::LayoutConstraint> counterViewLittleWidthConstraintIphone() const {
    return counterViewLittleWidthConstraintIphone_.lock();
  }
  void setCounterViewLittleWidthConstraintIphone(const std::shared_ptr<uikit::LayoutConstraint>& c) {
    counterViewLittleWidthConstraintIphone_ = c;
  }
  std::shared_ptr<uikit::LayoutConstraint> counterViewFloatingLabelLeadingConstraint() const {
    return counterViewFloatingLabelLeadingConstraint_.lock();
  }
  void setCounterViewFloatingLabelLeadingConstraint(const std::shared_ptr<uikit::LayoutConstraint>& c) {
    counterViewFloatingLabelLeadingConstraint_ = c;
  }
  std::shared_ptr<uikit::LayoutConstraint> socialPanelConstraint() const {
    return socialPanelConstraint_.lock();
  }
  void setSocialPanelConstraint(const std::shared_ptr<uikit::LayoutConstraint>& c) {
    socialPanelConstraint_ = c;
  }
  std::shared_ptr<SocialPanelView> socialPanelView() const { return socialPanelView_.lock(); }
  void setSocialPanelView(const std::shared_ptr<SocialPanelView>& v) { socialPanelView_ = v; }
  std::shared_ptr<uikit::Button> saveButton() const { return saveButton_.lock(); }
  void setSaveButton(const std::shared_ptr<uikit::Button>& b) { saveButton_ = b; }
  std::shared_ptr<uikit::Button> blurButton() const { return blurButton_.lock(); }
  void setBlurButton(const std::shared_ptr<uikit::Button>& b) { blurButton_ = b; }

  // ---- Data.
  const std::shared_ptr<AddBlurView>& addBlurView() const { return addBlurView_; }
  void setAddBlurView(std::shared_ptr<AddBlurView> v) { addBlurView_ = std::move(v); }
  const std::optional<std::string>& lastWallpaperObjectId() const { return lastWallpaperObjectId_; }
  void setLastWallpaperObjectId(std::optional<std::string> id) { lastWallpaperObjectId_ = std::move(id); }
  bool disableMenuButtonAnimation() const { return disableMenuButtonAnimation_; }
  void setDisableMenuButtonAnimation(bool d) { disableMenuButtonAnimation_ = d; }
  // The pending automatic hide of the counter (the counter handlers own it).
  std::shared_ptr<foundation::DispatchWorkItem>& task() { return task_; }
  // The lock/home preview overlay; made with the view (the counter handlers' side builds it).
  const std::shared_ptr<PreviewModeScreen>& previewView() const { return previewView_; }
  const std::shared_ptr<uikit::PanGestureRecognizer>& panGR() const { return panGR_; }
  void setPanGR(std::shared_ptr<uikit::PanGestureRecognizer> g) { panGR_ = std::move(g); }
  FavoriteICloud& favoriteICloud() const { return *favoriteICloud_; }
  const std::shared_ptr<WallpaperRecords>& array() const { return array_; }
  void setArray(std::shared_ptr<WallpaperRecords> records) { array_ = std::move(records); }
  const std::optional<uikit::IndexPath>& selectedIndex() const { return selectedIndex_; }
  void setSelectedIndex(std::optional<uikit::IndexPath> index) { selectedIndex_ = std::move(index); }
  // Pushed by the grid screen (the grid is the home) rather than made by the launch.
  bool isGridMode() const { return gridMode_; }
  void setGridMode(bool grid) { gridMode_ = grid; }

  // ---- Life cycle and bottom controls.
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void showBottomAnimationWithDisableMenuButton(bool flag) override;
  void hideBottomAnimationWithDisableMenuButton(bool flag) override;
  void animationMenuButton();

  // ---- Page change bookkeeping.
  void updateModel(const WallpaperRecordPtr& record) override;
  void updateModelStart(const WallpaperRecordPtr& record) override;
  void replaceLiveToVlurIcon();
  void adClose() override;
  void scrollToWallpaperWithObjId(const std::string& objectId);

  // ======================================================================================================
  // Position counter handlers (browsing/WallpaperPagerViewController+Counter.cpp; owned by the counter side)
  // The pager is the counter's delegate: the counter side may add its delegate interface to the bases of
  // this class (that line is theirs to change too).
  // ======================================================================================================
  bool isCanShowCounter();
  void updateCounter(bool hide);
  void hideCounterViewLittle();
  // The slider let go at a 1-based position: the pages jump there without animation.
  void counterViewSliderValueChange(long value) override;
  // Dragging the counter clears the preview off the page.
  void counterViewLittleStartTouch() override;
  void counterViewLittleTouch() override;
  void touchCounterViewLittle() override;
  // Builds the counter, the social panel and the preview overlay into the interface and connects their
  // outlets (the pager calls it while it builds its own interface).
  void buildCounterInterface(const std::shared_ptr<uikit::View>& root);
  // The view-load wiring of the counter and the social panel (delegate, width constraint per device, the
  // panel's constraint).
  void connectCounterAndPanel();
  // The three views as plain views, for alphas and placement (none while not built).
  std::shared_ptr<uikit::View> counterView() const;
  std::shared_ptr<uikit::View> previewModeView() const;
  // A page came to rest: an open social panel runs its nudge.
  void nudgeOpenSocialPanel();
  // ======================================================================================================
  // End of position counter handlers
  // ======================================================================================================

  // ======================================================================================================
  // Pager actions (browsing/WallpaperPagerViewController+Actions.cpp; owned by the save/actions side)
  // ======================================================================================================
  void tryToSelect();
  void blurPress(const std::shared_ptr<uikit::View>& sender);
  void donePressed(const std::shared_ptr<uikit::View>& sender);
  void sharePressed(const std::shared_ptr<uikit::View>& sender);
  void fbPressed(const std::shared_ptr<uikit::View>& sender);
  void twitterPressed(const std::shared_ptr<uikit::View>& sender);
  void instagramPressed(const std::shared_ptr<uikit::View>& sender);
  void rateItPressed(const std::shared_ptr<uikit::View>& sender);
  using BasicWallpapperViewController::openLeftMenu;
  void openLeftMenu(const std::shared_ptr<uikit::View>& sender);
  void favoritePressed(const std::shared_ptr<uikit::View>& sender);
  bool checkPromoAndOpenUrl();
  void pan();
  void forcePlayLiveWallpaper() override;
  void tapOnWallpaperScrollView() override;
  // The open blur editor: controls back and out of the view / controls faded (nothing when none is open).
  void dismissAddBlurView();
  void hideAddBlurViewControls();
  // ======================================================================================================
  // End of pager actions
  // ======================================================================================================

  // ======================================================================================================
  // Saving (browsing/WallpaperPagerViewController+Save.cpp; owned by the save/actions side)
  // ======================================================================================================
  void saveImage(const std::shared_ptr<uikit::View>& sender);
  void saveImageImageWithDisableShowAdd(bool disableShowAdd);
  void saveVisibleWallpaper(bool interstitialShown);
  void saveStillImage(const std::shared_ptr<uikit::Image>& image);
  // `stored` hears on main whether the image reached the album.
  void saveStillImage(const std::shared_ptr<uikit::Image>& image, std::function<void(bool stored)> stored);
  // The answer to the "PhotoAccess" popup (1 OK).
  void photoAccessAnswered(std::int64_t result);
  // After every attempt: the busy overlay ends; a stored wallpaper is counted, reported and acknowledged, a
  // failed one is told to the user.
  void saveFinished(const WallpaperRecordPtr& record, bool stored);
  static constexpr const char* kSavesImageCountKey = "kSavesImageCount";
  static constexpr const char* kUserNewSavesKey = defaultskeys::kUserNewSaves;
  // ======================================================================================================
  // End of saving
  // ======================================================================================================

 private:
  void buildPagerInterface(const std::shared_ptr<uikit::View>& root);
  void imageLoaded(const foundation::Notification& notification);
  void menuClosing();
  void countPage(const WallpaperRecordPtr& record);
  void updateButtons(const WallpaperRecordPtr& record);
  void updatePromo(const WallpaperRecordPtr& record);
  // The follow-up prompts for the page now on screen (+FollowUp).
  void scheduleFollowUp(const WallpaperRecordPtr& record, bool isPresented);

  std::weak_ptr<uikit::Button> favoriteButton_;
  std::weak_ptr<CounterViewLittle> counterViewLittle_;
  std::weak_ptr<uikit::LayoutConstraint> counterViewWidthConstraint_;
  std::weak_ptr<uikit::LayoutConstraint> counterViewLittleWidthConstraintIphone_;
  std::weak_ptr<uikit::LayoutConstraint> counterViewFloatingLabelLeadingConstraint_;
  std::weak_ptr<uikit::LayoutConstraint> socialPanelConstraint_;
  std::weak_ptr<SocialPanelView> socialPanelView_;
  std::weak_ptr<uikit::Button> saveButton_;
  std::weak_ptr<uikit::Button> blurButton_;
  std::shared_ptr<AddBlurView> addBlurView_;
  std::optional<std::string> lastWallpaperObjectId_;
  bool disableMenuButtonAnimation_ = false;
  std::shared_ptr<foundation::DispatchWorkItem> task_;
  std::shared_ptr<PreviewModeScreen> previewView_;
  std::shared_ptr<uikit::PanGestureRecognizer> panGR_;
  FavoriteICloud* favoriteICloud_;
  std::shared_ptr<WallpaperRecords> array_;
  std::optional<uikit::IndexPath> selectedIndex_;
  bool gridMode_ = false;

 protected:
  // The owners' sides keep the views and constraints they build here (the outlets hold them weakly).
  std::vector<std::shared_ptr<uikit::Object>> interfaceObjects_;
  // The preview overlay, set once by buildCounterInterface.
  void setPreviewView(std::shared_ptr<PreviewModeScreen> v) { previewView_ = std::move(v); }
};

}  // namespace tesvane
