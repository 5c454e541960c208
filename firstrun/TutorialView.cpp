/*
 * Runs the first-run tutorial. showOver builds it at screen size, attaches it and calls setupView,
 * which builds the page list and makes this object the collection view's data source and delegate.
 * With store V2 active the list is one instructions page; otherwise it is welcome, instructions,
 * notifications and ready. Each page reports its button through its returnBlock, which either
 * moves one page ahead, asks for push permission or ends the tutorial. The page control's current
 * page is the record of where the user is, and showNextPage is the only method here that moves it.
 * Ending by finish, skip or removal tears down the pages of the visible cells.
 */
#include "firstrun/TutorialView.h"

#include "catalogue/Associating.h"
#include "catalogue/DataParseSingleton.h"
#include "catalogue/DeviceGlobals.h"
#include "catalogue/FirebaseAnalyticsSender.h"
#include "firstrun/TutorialCollectionViewCell.h"
#include "firstrun/TutorialViewCell.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/uikit/Screen.h"
#include "viewkit/ViewExtensions.h"

namespace tesvane {

namespace {
// The hook is a function-local static shared by every tutorial. While it is empty,
// notificationsAnswer moves on without any prompt.
TutorialView::PushPermissionRequest& pushPermissionRequest() {
  static TutorialView::PushPermissionRequest request;
  return request;
}
}  // namespace

void TutorialView::setPushPermissionRequest(PushPermissionRequest request) {
  pushPermissionRequest() = std::move(request);
}

std::shared_ptr<TutorialView> TutorialView::showOver(const std::shared_ptr<uikit::View>& rootView,
                                                     std::weak_ptr<TutorialViewDelegate> delegate) {
  auto tutorial = make<TutorialView>(uikit::Screen::mainScreen().bounds());
  tutorial->setDelegate(std::move(delegate));
  // With a null root view the tutorial is still set up but is attached to no view.
  if (rootView) {
    rootView->addSubview(tutorial);
    layoutAttachAllWithMargin(tutorial, 0);
  }
  tutorial->setupView();
  return tutorial;
}

void TutorialView::setArr(std::vector<TutorialPage> pages) {
  arr_ = std::move(pages);
  // The dot count follows the page count, e.g. four dots for the four-page list. Without the page
  // control only the list changes.
  if (auto dots = pageControl()) dots->setNumberOfPages(long(arr_.size()));
}

void TutorialView::setupView() {
  StoreBasicViewWithNib::setupView();
  // Pages are built before the collection view is wired, so the first reloadData already reports
  // arr_.size() items.
  createPages();
  if (auto pages = collectionView()) {
    pages->setPrefetchingEnabled(false);
    // With scrolling off, the pages move only by showNextPage, which keeps the dots and the shown
    // page in step.
    pages->setScrollEnabled(false);
    pages->registerClass<TutorialCollectionViewCell>(identifier_);
    pages->setDataSource(self<TutorialView>());
    pages->setDelegate(self<TutorialView>());
    pages->reloadData();
  }
  auto skip = skipButton();
  if (!skip) return;
  // A remote value of 1 hides skip. Any other value, 0 by default, keeps it with the remote title
  // if there is one, else the interface file's.
  if (getRemoteConfigValueWithKey("onboarding_disable_skip", 0, false) == 1) {
    skip->setHidden(true);
  } else if (auto title = getStringRemoteConfigValueWithKey("onboarding_skip")) {
    skip->setTitle(*title, uikit::ControlState::normal);
  }
}

void TutorialView::createPages() {
  using Type = TutorialViewCellType;
  // Page callbacks capture a weak reference, so the pages held in arr_ do not keep the tutorial
  // alive.
  std::weak_ptr<TutorialView> weak = weakSelf<TutorialView>();
  auto next = [weak](bool) {
    if (auto self = weak.lock()) self->showNextPage();
  };
  // Store V2 has a single instructions page whose button removes the tutorial directly, without
  // telling the delegate.
  if (DataParseSingleton::storeV2isActive()) {
    setArr({TutorialPage{Type::TutorialViewCellTypeVideo, "onboarding_instructions_title",
                         "onboarding_instructions_text", "instruction_button", std::nullopt,
                         "onboarding_instructions_video_url", [weak](bool) {
                           if (auto self = weak.lock()) self->removeFromSuperview();
                         }}});
    return;
  }
  // On the push page both the allow and the not-now button go to notificationsAnswer; only the
  // ready page's button calls finish.
  setArr({
      TutorialPage{Type::TutorialViewCellTypeWelcome, "onboarding_welcome_title", "onboarding_welcome_text",
                   "onboarding_next", std::nullopt, std::nullopt, next},
      TutorialPage{Type::TutorialViewCellTypeVideo, "onboarding_instructions_title",
                   "onboarding_instructions_text", "onboarding_next", std::nullopt,
                   "onboarding_instructions_video_url", next},
      TutorialPage{Type::TutorialViewCellTypePush, "onboarding_notifications_title",
                   "onboarding_notifications_text", "onboarding_notifications_allow", "onboarding_not_now",
                   std::nullopt,
                   [weak](bool allow) {
                     if (auto self = weak.lock()) self->notificationsAnswer(allow);
                   }},
      TutorialPage{Type::TutorialViewCellTypeReady, "onboarding_done_title", "onboarding_done_text",
                   "onboarding_done_button", std::nullopt, std::nullopt,
                   [weak](bool) {
                     if (auto self = weak.lock()) self->finish();
                   }},
  });
}

std::shared_ptr<uikit::CollectionViewCell> TutorialView::cellForItemAtIndexPath(
    uikit::CollectionView& collectionView, const uikit::IndexPath& indexPath) {
  auto cell = collectionView.dequeueReusableCellWithReuseIdentifier(identifier_, indexPath);
  // A reused cell may still hold an earlier row's page; removing it first keeps one page per cell.
  removePages(cell);
  // Each dequeue makes a fresh page view and configures it, so configure runs once per page view
  // as it requires.
  auto page = std::make_shared<TutorialViewCell>(uikit::Screen::mainScreen().bounds());
  auto content = cell->contentView();
  content->addSubview(page);
  content->bringSubviewToFront(page);
  const auto row = static_cast<std::size_t>(indexPath.row);
  // A row past the list gets an empty, unconfigured page.
  if (row < arr_.size()) page->configure(arr_[row]);
  return cell;
}

std::optional<uikit::Size> TutorialView::sizeForItemAtIndexPath(uikit::CollectionView&,
                                                                uikit::CollectionViewFlowLayout&,
                                                                const uikit::IndexPath&) {
  // Every item fills the screen, so page n starts at n times the screen width, which showNextPage
  // relies on.
  return uikit::Screen::mainScreen().bounds().size;
}

void TutorialView::didEndDisplayingCell(uikit::CollectionView&,
                                        const std::shared_ptr<uikit::CollectionViewCell>& cell,
                                        const uikit::IndexPath&) {
  // A page leaving the screen is torn down, which pauses and detaches the instructions page's
  // player.
  removePages(cell);
}

void TutorialView::removePages(const std::shared_ptr<uikit::CollectionViewCell>& cell) {
  if (!cell) return;
  auto content = cell->contentView();
  // The subviews are copied first because removeFromSuperview changes the list being walked.
  for (const auto& view : std::vector<std::shared_ptr<uikit::View>>(content->subviews())) {
    if (std::dynamic_pointer_cast<TutorialViewCell>(view)) view->removeFromSuperview();
  }
}

void TutorialView::showNextPage() {
  auto dots = pageControl();
  if (!dots) return;
  // With four pages, page 1 becomes 2; from page 3, the last, page is 4 and nothing changes.
  const long page = dots->currentPage() + 1;
  if (page >= long(arr_.size())) return;
  if (auto pages = collectionView()) {
    pages->scrollRectToVisible(
        uikit::Rect(getScreenWidth() * double(page), 0, getScreenWidth(), getScreenHeight()), true);
  }
  dots->setCurrentPage(page);
  // Reaching the last page fades skip to alpha 0 (it stays in the tree), since the ready page ends
  // by its own button.
  if (page == long(arr_.size()) - 1) {
    if (auto skip = skipButton()) {
      uikit::View::animateWithDuration(skipFadeDuration, [skip] { skip->setAlpha(0); });
    }
  }
}

void TutorialView::notificationsAnswer(bool allow) {
  if (!allow) {
    // Declining logs a permission result of 0 and moves on at once.
    FirebaseAnalyticsSender::onboarding_notification_permission(0);
    showNextPage();
    return;
  }
  // The page moves on once, whichever comes first: the answer, or the end of the wait (a prompt that never
  // shows must not hold the user on this page, above all when skip is hidden).
  auto dots = pageControl();
  // This is the page the question was asked on; without a page control it is 0.
  const long waitingOn = dots ? dots->currentPage() : 0;
  // The flag is shared by the timeout and the answer, so whichever runs first advances and the
  // other does nothing.
  auto answeredOnce = std::make_shared<bool>(false);
  std::weak_ptr<TutorialView> weak = weakSelf<TutorialView>();
  auto answered = [weak, waitingOn, answeredOnce] {
    if (*answeredOnce) return;
    *answeredOnce = true;
    auto self = weak.lock();
    if (!self) return;
    auto control = self->pageControl();
    // An answer advances only if the user is still on that page, e.g. waiting on 2 while already
    // on 3 does nothing.
    if (control && control->currentPage() == waitingOn) self->showNextPage();
  };
  // The timeout is armed before asking, so a request that never calls back still frees the page
  // after permissionAnswerWait seconds.
  foundation::DispatchQueue::main().asyncAfter(permissionAnswerWait, answered);
  if (const auto& request = pushPermissionRequest()) {
    // The answer is posted to the main queue, where the timeout also runs and the shared flag is
    // read.
    request([answered] { foundation::DispatchQueue::main().async(answered); });
  } else {
    foundation::print("tutorial: no push service to ask; moving on");
    foundation::DispatchQueue::main().async(answered);
  }
}

void TutorialView::finish() {
  // Removal comes before the delegate call, so the pages and their players are gone when
  // useAdsAndLimits runs.
  removeFromSuperview();
  if (auto d = delegate()) d->useAdsAndLimits();
}

void TutorialView::skipPress() {
  if (auto d = delegate()) {
    auto dots = pageControl();
    // The reported page is 1-based: skip on the first page, index 0, reports 1.
    d->skipPressWithScreen((dots ? dots->currentPage() : 0) + 1);
  }
  removeFromSuperview();
}

void TutorialView::removeFromSuperview() {
  StoreBasicViewWithNib::removeFromSuperview();
  if (auto pages = collectionView()) {
    // After detaching, each visible cell loses its page, and that page's own removeFromSuperview
    // pauses and detaches its player.
    for (const auto& cell : pages->visibleCells()) removePages(cell);
  }
}

}  // namespace tesvane
