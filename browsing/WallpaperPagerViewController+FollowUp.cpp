/*
 * scheduleFollowUp copies the page and pager state into a FollowUp value, records the page as
 * shown, and hands the copy to one serial queue where runFollowUp chooses the prompts. The push
 * prompt goes through DispatchQueue::once keyed by kPushKey. The invitation depends on the run
 * count and the number of viewed pages. The widget suggestion gives way to any other prompt in the
 * same step. Popups are built with createSplash, and their callbacks treat result 1 as acceptance.
 */
#include "browsing/WallpaperPagerViewController.h"
#include "catalogue/AppGroupKeys.h"
#include "catalogue/AppServices.h"
#include "catalogue/AppShell.h"
#include "catalogue/DataParseSingleton.h"
#include "catalogue/DefaultsKeys.h"
#include "catalogue/DispatchQueue+Once.h"
#include "catalogue/FirebaseAnalyticsSender.h"
#include "catalogue/Logger.h"
#include "catalogue/ShowWindow.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Window.h"
#include "viewkit/InviteUserView.h"

// The prompts offered after a page change: push permission, the beta invitation, the widget suggestion.
// Everything a step decides on is read on the main thread when the step is scheduled; the steps then run
// one after another on their own queue, and every popup goes back to the main queue.

namespace tesvane {

namespace {

constexpr const char* kPushKey = "kKeyPush";
constexpr const char* kShowPushWindowKey = "kShowPushWindow";
constexpr const char* kWidgetKey = appgroup::kWidgetKey;
constexpr const char* kWidgetSuite = appgroup::kSuite;
constexpr const char* kAppWidgetSchedule = "kKeyAppWidget";
// Result a splash reports for acceptance; anything else counts as closing.
constexpr std::int64_t kPopupOk = 1;
// Hour spacings passed to ShowWindow for the push and widget schedules.
const std::vector<double> kPromptHours{24, 168};

// Plain copy of main-thread state plus a weak pager, so the background step reads no live UI.
struct FollowUp {
  std::weak_ptr<WallpaperPagerViewController> pager;
  bool isPresented = false;
  bool isSecret = false;
  bool isLastSecretUnviewed = false;
  std::int64_t viewed = 0;
  std::int64_t runs = 0;
};

foundation::DispatchQueue& followUpQueue() {
  // A function-local static, created on first use; one serial queue keeps the steps in scheduling
  // order.
  static auto queue = foundation::DispatchQueue::serial("tesvane.pager.followup");
  return *queue;
}

bool due(const std::string& name) {
  return ShowWindow::showWindowWithName(name, kPromptHours, false, std::nullopt, 0);
}

// The named popup stands on the pager now (the factory drops a second one while another is up).
bool popupOnScreen(WallpaperPagerViewController& pager, const std::string& name) {
  auto root = pager.viewIfLoaded();
  if (!root) return false;
  for (const auto& subview : root->subviews()) {
    // Only direct subviews are checked, matched on both kPopupTag and the identifier "popup" plus
    // the name.
    if (subview->tag() == kPopupTag && subview->accessibilityIdentifier() == "popup" + name) return true;
  }
  return false;
}

bool anyPopupOnScreen(WallpaperPagerViewController& pager) {
  auto root = pager.viewIfLoaded();
  return root && root->viewWithTag(kPopupTag);
}

void showPushPrompt(const std::weak_ptr<WallpaperPagerViewController>& weak) {
  auto pager = weak.lock();
  // The push prompt is skipped when the pager is gone or any popup is already up.
  if (!pager || anyPopupOnScreen(*pager)) return;
  pager->createSplash("Push", [](std::int64_t result) {
    if (result != kPopupOk) {
      Logger::log(LoggerEvent::push_custom_popup_close);
      return;
    }
    Logger::log(LoggerEvent::push_custom_popup_ok);
    Logger::log(LoggerEvent::push_system_popup_shown);
    auto& defaults = foundation::UserDefaults::standard();
    // Setting kPushKey stops later steps from offering the prompt again.
    defaults.setBool(true, kPushKey);
    defaults.setBool(true, kShowPushWindowKey);
    defaults.synchronize();
    if (auto shell = AppShell::current()) shell->enablePush();
    DispatchQueue::main().asyncAfter(1.0, [] { Logger::pushSystemPopupPressed(); });
  });
  // Counted only when it really came up.
  if (popupOnScreen(*pager, "Push")) Logger::log(LoggerEvent::push_custom_popup_shown);
}

void showInvitation() {
  auto shell = AppShell::current();
  auto window = uikit::Application::sharedApplication().keyWindow();
  if (!shell || !window) return;
  auto visible = AppShell::visibleViewController(window->rootViewController());
  if (visible) showInviteUser(visible, shell->center());
}

void showWidgetSuggestion(const std::weak_ptr<WallpaperPagerViewController>& weak) {
  auto pager = weak.lock();
  if (!pager) return;
  const bool forceTouch =
      pager->view()->traitCollection().forceTouchCapability == uikit::ForceTouchCapability::available;
  // Devices with force touch get the "Widget" popup; the others get "Widget1".
  pager->createSplash(forceTouch ? "Widget" : "Widget1", [](std::int64_t result) {
    if (result != kPopupOk) return;
    auto suite = foundation::UserDefaults::suite(kWidgetSuite);
    if (!suite) return;
    // Accepting sets the shared-suite flag, and runFollowUp then stops suggesting the widget.
    suite->setBool(true, kWidgetKey);
    suite->synchronize();
  });
}

void runFollowUp(const FollowUp& step) {
  bool promptShown = false;
  // Push needs at least 6 viewed pages, a non-secret page and a pager that is not presented.
  if (step.viewed >= 6 && !step.isSecret && !step.isPresented) {
    DispatchQueue::once(kPushKey, [&] {
      if (foundation::UserDefaults::standard().boolForKey(kPushKey)) return;
      if (!due(kPushKey)) return;
      // Set inside the block so the widget check below sees that a prompt was posted.
      promptShown = true;
      DispatchQueue::main().async([weak = step.pager] { showPushPrompt(weak); });
    });
  }
  // Example: on the second run 10 viewed pages are needed, from the third run 3 are enough, and
  // runs 0 and 1 never qualify.
  if ((step.runs == 2 && step.viewed >= 10) || (step.runs >= 3 && step.viewed >= 3)) {
    promptShown = true;
    DispatchQueue::main().async([] { showInvitation(); });
  }
  auto suite = foundation::UserDefaults::suite(kWidgetSuite);
  if (suite && suite->boolForKey(kWidgetKey)) return;
  // The widget needs at least 13 viewed pages and no other prompt from this step.
  if (step.isPresented || step.viewed < 13 || promptShown) return;
  // The widget schedule is consulted last, only after every other condition passed.
  if (!due(kAppWidgetSchedule)) return;
  DispatchQueue::main().async([weak = step.pager] { showWidgetSuggestion(weak); });
}

}  // namespace

void WallpaperPagerViewController::scheduleFollowUp(const WallpaperRecordPtr& record, bool isPresented) {
  FollowUp step;
  step.pager = weakSelf<WallpaperPagerViewController>();
  step.isPresented = isPresented;
  step.isSecret = record->isSecretWallpaper();
  step.isLastSecretUnviewed = record->isLastSecretUnviewedWallpaper();
  step.viewed = viewedWallpapers();
  // The run count is read now, on the main thread, with the rest of the snapshot.
  step.runs = foundation::UserDefaults::standard().integerForKey(defaultskeys::kAppRunCount);
  // The shown list is the main thread's: it is recorded here, in the order the pages came.
  if (!step.isLastSecretUnviewed && !onboardingOnScreen() && !record->objectId().empty()) {
    DataParseSingleton::sharedManager()->addShowedWallpaper(record->objectId());
  }
  if (step.isLastSecretUnviewed)
    FirebaseAnalyticsSender::sendAnalyticsToFirebase(AdPlacementEvent::secret_wallpaper_ad_on_screen, false);
  // The step is copied into the block, so later page changes cannot alter what it decides on.
  followUpQueue().async([step] { runFollowUp(step); });
}

}  // namespace tesvane
