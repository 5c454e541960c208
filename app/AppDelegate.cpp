/*
 * Handles the app's launch and life-cycle callbacks. Launch sets up services, the audio session,
 * notifications, deep links, logging, Firebase, defaults, quick actions, Parse and the ad SDK in a
 * fixed order, recording each stage with step, and then builds the window. loadApp builds a side
 * drawer from a side menu and a navigation stack rooted at the home screen, and rebuilds it when
 * called again. The launch trace and the current alert are read and written under atomicMutex_.
 */
#include "app/AppDelegate.h"

#include "app/DeepLinkManager+AppEvents.h"
#include "app/DeepLinkManager.h"

#include "app/AppNotifications.h"
#include "app/ConfigurationRefresh.h"
#include "app/CustomIIViewDeckController.h"
#include "app/CustomNavigationController.h"
#include "app/InstalledServices.h"
#include "app/NotificationAlertScreen.h"
#include "browsing/BasicWallpapperViewController.h"
#include "browsing/WallpaperGridViewController.h"
#include "browsing/WallpaperPagerViewController.h"
#include "catalogue/DataParseSingleton.h"
#include "catalogue/DefaultsKeys.h"
#include "catalogue/DeviceGlobals.h"
#include "catalogue/FirebaseAnalyticsSender.h"
#include "catalogue/IDFA.h"
#include "firstrun/TutorialView.h"
#include "platform/applovin/ALSdk.h"
#include "platform/avfoundation/AudioSession.h"
#include "platform/firebase/App.h"
#include "platform/firebase/Performance.h"
#include "platform/firebase/RemoteConfig.h"
#include "platform/firebase/Trace.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/onesignal/OneSignal.h"
#include "platform/parse/Parse.h"
#include "platform/social/SocialSdk.h"
#include "platform/storekit/RatingPrompt.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/Storyboard.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/Window.h"
#include "viewkit/SplashWindow.h"

namespace tesvane {

namespace {

// Seconds after launch before the watched-wallpapers report and the push-status report are sent.
constexpr double kFollowUpDelay = 5;

// The side menu until the menu's storyboard is packaged with the app.
class PlaceholderMenuController : public uikit::ViewController {
 public:
  std::string className() const override { return "PlaceholderMenuController"; }
};

// Falls back to the placeholder when the Main storyboard has no leftMenu controller, so the drawer
// always gets a side controller.
std::shared_ptr<uikit::ViewController> makeSideMenu() {
  if (uikit::Storyboard::hasController("Main", "leftMenu")) {
    return uikit::Storyboard::storyboardWithName("Main")->instantiateViewControllerWithIdentifier("leftMenu");
  }
  return std::make_shared<PlaceholderMenuController>();
}

// A result below zero is taken to mean a is older than b.
int compareSystemVersion(const std::string& a, const std::string& b) {
  return DataParseSingleton::compareVersions(a, b);
}

}  // namespace

// ---- Launch

bool AppDelegate::didFinishLaunchingWithOptions(const foundation::Value& launchOptions) {
  installAppServices();
  // The stored catalogue is read beside the rest of the launch; the catalogue made below takes it over.
  DataParseSingleton::prefetchStoredCatalogue();
  // Cleared so that the launch order printed at the end lists only this launch's steps.
  launchSteps_.clear();
  launchOptionsStore_ = launchOptions;
  // Videos play through whatever route is active and lower other audio while they play; a refusal changes
  // nothing the launch depends on.
  auto& audio = avfoundation::AudioSession::sharedInstance();
  audio.overrideOutputAudioPort(avfoundation::AudioSessionPortOverride::none);
  audio.setCategory(avfoundation::AudioSessionCategory::multiRoute,
                    avfoundation::AudioSessionCategoryOption::duckOthers);
  step("audio session");
  social::SocialSdk::shared().didFinishLaunchingWithOptions(launchOptions);
  step("social SDK");
  // setCurrent publishes this object to code that reaches it through AppNotifications::current,
  // such as the push prompt below.
  notifications_ = AppNotifications::make();
  AppNotifications::setCurrent(notifications_);
  notifications_->setLaunchOptionsStore(launchOptions.isDictionary() ? launchOptions.dictionary()
                                                                     : foundation::Value::Dictionary{});
  installDeepLinkCheck();
  // A handler set before launch is kept; otherwise links go to the shared DeepLinkManager.
  if (!deepLinkHandler_) {
    deepLinkHandler_ = [](const foundation::Url& url) {
      DeepLinkManager::shared()->handleDeeplinkWithUrl(url);
    };
  }
  {
    // Both handlers hold the delegate weakly and read deepLinkHandler_ when they are called, so a
    // handler replaced later is still used.
    std::weak_ptr<AppDelegate> weakSelf = weak_from_this();
    notifications_->setDeepLinkHandler([weakSelf](const foundation::Url& url) {
      auto self = weakSelf.lock();
      if (self && self->deepLinkHandler_) self->deepLinkHandler_(url);
    });
    notifications_->setWallpaperHandler([weakSelf](const std::string& wallpaperId) {
      if (auto self = weakSelf.lock()) self->setLast(wallpaperId);
    });
  }
  AppNotifications::installLoggerPermissionSource();
  // Without a current AppNotifications, the tutorial's callback runs at once, so the tutorial
  // never waits on a prompt that cannot appear.
  TutorialView::setPushPermissionRequest([](std::function<void()> answered) {
    if (!AppNotifications::current()) {
      if (answered) answered();
      return;
    }
    auto prompt = NotificationAlertScreen::shared();
    prompt->changePermissionBlock = std::move(answered);
    // The callback is set before requestPermission, so an answer that arrives during the call
    // still finds it.
    prompt->requestPermission();
  });
  logger_ = std::make_shared<Logger>();
  logger_->startLogger();
  step("logger");
  firebase::App::configure();
  step("firebase");
  auto& app = uikit::Application::sharedApplication();
  // The badge is cleared on every launch.
  app.setApplicationIconBadgeNumber(0);
  step("badge");
  setUpDefaults();
  step("defaults");
  // The rating component never prompts by itself: days, uses and events until the prompt are all off.
  auto& rating = storekit::RatingPrompt::shared();
  rating.setDaysUntilPrompt(-1);
  rating.setUsesUntilPrompt(-1);
  rating.setSignificantEventsUntilPrompt(-1);
  rating.setTimeBeforeReminding(0);
  step("rating prompt off");
  createDynamicShortcutItems();
  step("quick actions");
  app.setStatusBarHidden(true);
  step("status bar");
  configureParse();
  step("parse");
  // The mediation SDK starts muted.
  auto& mediation = applovin::ALSdk::shared();
  mediation.setMediationProvider("max");
  mediation.initializeSdkWithCompletionHandler([] {});
  mediation.setMuted(true);
  step("ad SDK");
  // A launch from a remote notification is reported to sessionStart as 0; any other launch is
  // reported as 2.
  const bool fromPush = launchOptions.isDictionary() &&
                        launchOptions.dictionary().count(kLaunchOptionsRemoteNotificationKey) > 0;
  FirebaseAnalyticsSender::sessionStart(fromPush ? 0 : 2);
  step("session start");
  DataParseSingleton::sharedManager()->loadPromoWallpapers();
  DataParseSingleton::dropPrefetchedCatalogue();  // taken, unless the catalogue was made before the launch
  step("promos");
  loadApp();
  step("window");
  {
    std::lock_guard<std::mutex> lock(atomicMutex_);
    // Taken under the mutex because startAppTrace() reads the trace under the same lock.
    startAppTrace_ = firebase::Performance::startTraceWithName("startAppTrace");
  }
  step("launch trace");
  // Local notifications are rebuilt on every launch and again on each return to the foreground.
  notifications_->resetAndUpdateLocalNotifications();
  step("local notifications");
  notifications_->startPushIfDecided();
  step("push");
  addPushPermissionObserver();
  step("push observer");
  std::weak_ptr<AppDelegate> weak = weak_from_this();
  // The closure holds the delegate only weakly. The watched-wallpapers report is always sent; the
  // push status is sent only if the delegate still exists.
  foundation::DispatchQueue::main().asyncAfter(kFollowUpDelay, [weak] {
    FirebaseAnalyticsSender::sendWatchedWallpapersFromLastDay();
    if (auto self = weak.lock()) self->sentPushEnableStatus();
  });
  std::string order;
  // For example, the steps "audio session" and "social SDK" print as "launch: audio session,
  // social SDK".
  for (const auto& s : launchSteps_) order += (order.empty() ? "" : ", ") + s;
  foundation::print("launch: " + order);
  return true;
}

void AppDelegate::setUpDefaults() {
  auto& defaults = foundation::UserDefaults::standard();
  // On the first run only, this turns on counter auto-hide and sets the flag, so later launches do
  // not overwrite kAutoHideTheCounter.
  if (!defaults.boolForKey(defaultskeys::kFirst)) {
    defaults.setBool(true, defaultskeys::kFirst);
    defaults.setBool(true, "kAutoHideTheCounter");
  }
  // A separate flag, so iCloud saving is turned on once even for installs that already had kFirst
  // set.
  if (!defaults.boolForKey(defaultskeys::kFirstICloud)) {
    defaults.setBool(true, defaultskeys::kFirstICloud);
    defaults.setBool(true, "kSaveToICloud");
  }
  // Adds one to the stored run count on each launch.
  defaults.setInteger(defaults.integerForKey(defaultskeys::kAppRunCount) + 1, defaultskeys::kAppRunCount);
  // Saves and reloads are reset to 1 and 4 on every launch, not only the first.
  defaults.setInteger(1, defaultskeys::kUserSaves);
  defaults.setInteger(4, defaultskeys::kUserReloads);
  defaults.synchronize();
}

// The host may have set the client up from the same settings already; identifiers never reach the console.
void AppDelegate::configureParse() {
  if (parse::Parse::isInitialized()) return;
  auto& bundle = foundation::Bundle::main();
  auto id = bundle.objectForInfoDictionaryKey("ParseApplicationId");
  auto key = bundle.objectForInfoDictionaryKey("ParseClientKey");
  auto server = bundle.objectForInfoDictionaryKey("ParseServerURL");
  // All three Info.plist values must be present and be strings; otherwise Parse stays
  // uninitialized.
  if (id && key && server && id->isString() && key->isString() && server->isString()) {
    parse::Parse::initializeWithConfiguration(id->string(), key->string(), server->string());
  }
}

void AppDelegate::createDynamicShortcutItems() {
  auto& app = uikit::Application::sharedApplication();
  // Systems below 9.0 get no quick actions. On others, the four items replace any set before.
  if (compareSystemVersion(uikit::Device::currentDevice().systemVersion(), "9.0") < 0) return;
  auto& bundle = foundation::Bundle::main();
  std::vector<uikit::ShortcutItem> items;
  for (const auto& [type, icon] :
       std::vector<std::pair<std::string, std::string>>{{"NEW", "tesvane_new.png"},
                                                        {"All", "tesvane_all.png"},
                                                        {"Popular", "tesvane_popular.png"},
                                                        {"Favorites", "tesvane_favorites.png"}}) {
    uikit::ShortcutItem item;
    item.type = type;
    // The type also serves as the localization key for the title.
    item.localizedTitle = bundle.localizedString(type);
    item.iconTemplateImageName = icon;
    items.push_back(std::move(item));
  }
  app.setShortcutItems(std::move(items));
}

void AppDelegate::sendFirstOpenData() {
  auto calendar = foundation::Calendar::gregorian(foundation::TimeZone::local());
  auto now = foundation::Date::now();
  using Unit = foundation::CalendarUnit;
  auto send = [](std::int64_t value, const std::string& key) {
    FirebaseAnalyticsSender::sendUserProperty(std::to_string(value), key);
  };
  // Each cohort value is sent as a decimal string; for example, week 7 goes out as "7" under
  // cohort_week.
  send(calendar.component(Unit::WeekOfYear, now), "cohort_week");
  send(calendar.component(Unit::Day, now), "cohort_day");
  send(calendar.component(Unit::Month, now), "cohort_month");
  send(calendar.component(Unit::Year, now), "cohort_year");
}

// ---- Window

double AppDelegate::sideMenuWidth() { return isIPad() ? 315 : 250; }

std::shared_ptr<BasicWallpapperViewController> AppDelegate::makeHomeScreen() {
  if (WallpaperGridViewController::isChosenAsHomeScreen())
    return std::make_shared<WallpaperGridViewController>();
  return std::make_shared<WallpaperPagerViewController>();
}

void AppDelegate::loadApp() {
  if (!refresh_) refresh_ = ConfigurationRefresh::make();
  updateFirRemoteConfig();
  // On a repeat call, the old drawer, stack and window are released before the new ones are built.
  if (tabbar_) {
    tabbar_.reset();
    center_.reset();
    viewDeckController_.reset();
    setWindow(nullptr);
  }
  tabbar_ = makeSideMenu();
  // The side menu asks for 315 points of width on iPad and 250 elsewhere, at the screen's full
  // height.
  tabbar_->setPreferredContentSize({sideMenuWidth(), uikit::Screen::mainScreen().bounds().height()});
  DataParseSingleton::sharedManager();
  if (auto id = foundation::Bundle::main().objectForInfoDictionaryKey("AppStoreId")) {
    storekit::RatingPrompt::shared().setAppStoreID(id->stringValue().value_or(""));
  }
  // makeHomeScreen picks the grid when it is chosen as home, and the pager otherwise.
  center_ = std::make_shared<CustomNavigationController>(makeHomeScreen());
  center_->setNavigationBarHidden(true, false);
  // The drawer is built only after the stack and side menu exist. Its delegate is
  // weak_from_this(), whose shouldOpenSide allows every side.
  viewDeckController_ = std::make_shared<CustomIIViewDeckController>(center_, tabbar_);
  viewDeckController_->setDelegate(weak_from_this());
  viewDeckController_->dimmingView()->setBackgroundColor(uikit::Color(0, 0, 0, 0.35));
  auto window = std::make_shared<uikit::Window>(uikit::Screen::mainScreen().bounds());
  setWindow(window);
  window->setRootViewController(viewDeckController_);
  window->makeKeyAndVisible();
  // Names the driver and the screen dump show.
  viewDeckController_->view()->setAccessibilityIdentifier("sideDrawer");
  center_->view()->setAccessibilityIdentifier("centerStack");
  // Not after the configuration and catalogue fetches: a server that never answers would hold it back.
  refresh_->showStoredCatalogue();
}

bool AppDelegate::shouldOpenSide(uikit::ViewDeckController&, uikit::ViewDeckSide) { return true; }

std::shared_ptr<uikit::ViewDeckController> AppDelegate::viewDeckController() const {
  return viewDeckController_;
}
std::shared_ptr<uikit::NavigationController> AppDelegate::center() const { return center_; }

std::shared_ptr<firebase::Trace> AppDelegate::startAppTrace() const {
  std::lock_guard<std::mutex> lock(atomicMutex_);
  return startAppTrace_;
}

std::shared_ptr<uikit::AlertController> AppDelegate::alert() const {
  std::lock_guard<std::mutex> lock(atomicMutex_);
  return alert_;
}

void AppDelegate::setAlert(std::shared_ptr<uikit::AlertController> alert) {
  std::lock_guard<std::mutex> lock(atomicMutex_);
  alert_ = std::move(alert);
}

std::shared_ptr<BasicWallpapperViewController> AppDelegate::homeScreen() const {
  // Returns null when there is no stack or the stack is empty; otherwise returns the bottom
  // controller, or null if that is not a wallpaper screen.
  if (!center_ || center_->viewControllers().empty()) return nullptr;
  return std::dynamic_pointer_cast<BasicWallpapperViewController>(center_->viewControllers().front());
}

// ---- Configuration

void AppDelegate::updateFirRemoteConfig() {
  if (!refresh_) refresh_ = ConfigurationRefresh::make();
  refresh_->updateFirRemoteConfig();
}

// ---- Life cycle

void AppDelegate::willEnterForeground() {
  Logger::checkPermissionChanged();
  // Returning to the app closes the drawer and dismisses, without animation, anything presented
  // above the top screen.
  if (viewDeckController_) viewDeckController_->closeSide(true);
  auto top = center_ ? center_->topViewController() : nullptr;
  if (top && AppShell::presentedAbove(top)) top->dismissViewControllerAnimated(false);
  // Only the pager gets its banner, background alpha, frame and any splash popup reset.
  if (auto pager = std::dynamic_pointer_cast<WallpaperPagerViewController>(top)) {
    pager->showBottomBanner();
    pager->setIsAppOpen(true);
    auto image = pager->backgroundImageView();
    if (image) image->setAlpha(1);
    auto view = pager->view();
    // Animations left on the view from before the background are removed, and the view is put back
    // at full screen size.
    view->layer()->removeAllAnimations();
    view->setFrame(uikit::Screen::mainScreen().bounds());
    // Gone without an answer: the user did not choose anything.
    if (auto popup = view->viewWithTag(SplashWindow::kPopupTag)) {
      if (auto splash = std::dynamic_pointer_cast<SplashWindow>(popup)) {
        splash->disable();
      } else {
        popup->removeFromSuperview();
      }
    }
    // On iPad, the background is replaced with the catalogue's splash image.
    if (image && isIPad()) image->setImage(DataParseSingleton::sharedManager()->getSplashScreenImage());
  }
  if (notifications_) notifications_->resetAndUpdateLocalNotifications();
  updateFirRemoteConfig();
}

void AppDelegate::didBecomeActive() { IDFA::request(); }

void AppDelegate::didEnterBackground() {
  // With no stack, prepareForBackground receives null.
  auto stack = center();
  prepareForBackground(stack ? stack->topViewController() : nullptr);
}

// Every URL is taken: one that is no link clears the pending link.
bool AppDelegate::openURL(const std::string& url, const foundation::Value& /*options*/) {
  // Text that does not parse as a URL goes to the link manager as text. For a parsed URL, the
  // value openDeepLinkURL returns is stored with setLast.
  auto parsed = foundation::Url::parse(url);
  if (!parsed) {
    DeepLinkManager::shared()->handleDeeplinkWithText(url);
    setLast("");
    return true;
  }
  setLast(openDeepLinkURL(*parsed));
  return true;
}

bool AppDelegate::openURL(const std::string& url, const std::string& sourceApplication,
                          const foundation::Value& annotation) {
  // This overload leaves the URL entirely to the social SDK and returns its answer.
  return social::SocialSdk::shared().openURL(url, sourceApplication, annotation);
}

bool AppDelegate::continueUserActivity(const uikit::UserActivity& /*activity*/) { return true; }

void AppDelegate::performActionForShortcutItem(const uikit::ShortcutItem& item,
                                               std::function<void(bool)> completion) {
  // completion receives whether performQuickAction took the item; a null completion is skipped.
  const bool handled = performQuickAction(item.type, viewDeckController_);
  if (completion) completion(handled);
}

// ---- Push

AppDelegate::PushPermission AppDelegate::pushPermissionStatus() const {
  // Provisional and ephemeral both map to provisional; any other state maps to notDetermined.
  switch (onesignal::OneSignal::getDeviceState().notificationPermissionStatus) {
    case onesignal::NotificationPermission::authorized:
      return PushPermission::authorized;
    case onesignal::NotificationPermission::denied:
      return PushPermission::denied;
    case onesignal::NotificationPermission::provisional:
    case onesignal::NotificationPermission::ephemeral:
      return PushPermission::provisional;
    default:
      return PushPermission::notDetermined;
  }
}

// Uses the launch options stored by didFinishLaunchingWithOptions.
void AppDelegate::enablePush() { enablePush(launchOptionsStore_); }

void AppDelegate::enablePush(const foundation::Value& launchOptions) {
  if (!notifications_) return;
  // Options that are not a dictionary are passed on as an empty dictionary. Without a
  // notifications object, nothing happens.
  notifications_->enablePush(launchOptions.isDictionary() ? launchOptions.dictionary()
                                                          : foundation::Value::Dictionary{});
}

void AppDelegate::addPushPermissionObserver() {
  // A second registration would double every permission callback.
  if (pushObserverAdded_) return;
  pushObserverAdded_ = true;
}

void AppDelegate::sentPushEnableStatus() {
  if (notifications_) notifications_->sentPushEnableStatus();
}

}  // namespace tesvane
