// Every screen of the app on a device set to Russian, as a person sees it: each text on it (labels, button
// titles, text fields and their placeholders, navigation titles, alerts) is a Russian entry of the strings
// tables, data the app was given (the catalogue, the remote configuration), or one of the few texts kept in
// one language on purpose. The check walks the view trees of the windows, so it sees a text however the code
// built it.
#include <algorithm>
#include <functional>
#include <map>
#include <regex>
#include <set>

#include "ShellFixture.h"
#include "app/ConfigurationRefresh.h"
#include "browsing/AddBlurView.h"
#include "browsing/WallpaperPagerViewController.h"
#include "catalogue/DefaultsKeys.h"
#include "firstrun/FirstRunFlow.h"
#include "firstrun/OnboardingViewController.h"
#include "firstrun/TutorialView.h"
#include "menu/InfoViewController.h"
#include "menu/TabBarController.h"
#include "platform/consent/ConsentInformation.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/StringsTable.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HostResolver.h"
#include "platform/net/Reachability.h"
#include "platform/parse/Config.h"
#include "platform/parse/FakeServer.h"
#include "platform/parse/Parse.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/safari/WebView.h"
#include "platform/uikit/AlertController.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/CollectionView.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/PickerView.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/TouchDispatcher.h"
#include "platform/uikit/Window.h"
#include "support/RemoteConfigValues.h"
#include "support/SourceDir.h"
#include "unit/catalogue/CatalogueProcess.h"
#include "viewkit/InviteUserView.h"
#include "viewkit/SplashWindow.h"

namespace shell_test {
namespace {

using foundation::Value;

// The screens the walk names; a kept text is accepted only on the screens that show it.
constexpr const char* kCategories = "the Categories page";
constexpr const char* kSettings = "the Settings page";
constexpr const char* kMaintenance = "the maintenance alert";
constexpr const char* kAbout = "the About page";

// Texts the app shows as they are in every language, and where.
struct KeptText {
  const char* text;  // "%li" stands for a number
  const char* screen;
  const char* what;
};
const KeptText kKeptTexts[] = {
    {"OK", kMaintenance, "its button"},
    {"Назад", kAbout, "the navigation bar's back button: the system's text, in the app's language"},
    {"250 MB", kSettings, "the cache picker's rows, also sent to analytics"},
    {"500 MB", kSettings, "the cache picker"},
    {"1 GB", kSettings, "the cache picker"},
    {"3 GB", kSettings, "the cache picker"},
    {"Unlimited", kSettings, "the cache picker"},
    {"Discover", kCategories, "the header of the maker's other apps"},
    {"Top %li", kCategories, "the top lists' rows"},
    {"Top Last Month", kCategories, "the top lists' rows"},
    {"Top North America", kCategories, "the top lists' rows"},
    {"Top Latin America", kCategories, "the top lists' rows"},
    {"Top Africa", kCategories, "the top lists' rows"},
    {"Top Middle East", kCategories, "the top lists' rows"},
    {"Top Europe", kCategories, "the top lists' rows"},
    {"Top Asia", kCategories, "the top lists' rows"},
    {"Top Pacific", kCategories, "the top lists' rows"},
    {"Top Other World", kCategories, "the top lists' rows"},
};

// A strings-table value as a pattern of what a person reads: a "%@" stands for any text, a number's place
// holder for a number, and the link marks of the agreement line ("#<tu>Terms#") are gone.
const std::regex kPlaceholder("%[-+ #0-9.]*(@|l{0,2}[dfi])");
std::regex readPattern(const std::string& value) {
  static const std::regex linkMark("#<[a-z]+>|#");
  static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
  const std::string plain = std::regex_replace(value, linkMark, "");
  std::string pattern;
  std::size_t at = 0;
  for (auto it = std::sregex_iterator(plain.begin(), plain.end(), kPlaceholder); it != std::sregex_iterator();
       ++it) {
    const auto position = static_cast<std::size_t>(it->position());
    pattern += std::regex_replace(plain.substr(at, position - at), special, R"(\$&)");
    const char kind = it->str().back();
    pattern += kind == '@' ? "(.+)" : kind == 'f' ? "(-?[0-9]+([.,][0-9]+)?)" : "(-?[0-9]+)";
    at = position + static_cast<std::size_t>(it->length());
  }
  pattern += std::regex_replace(plain.substr(at), special, R"(\$&)");
  return std::regex(pattern);
}

bool hasLetters(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || (static_cast<unsigned char>(c) & 0x80);
  });
}

// A text on screen, the path of views that shows it, and the line it is a piece of when its view's siblings
// show the rest (a line with links, one label a piece).
struct Shown {
  std::string text;
  std::string where;
  std::string line;
};

void collectShown(const std::shared_ptr<uikit::View>& view, const std::string& path,
                  std::vector<Shown>& out) {
  const std::string here =
      path + "/" + view->className() +
      (view->accessibilityIdentifier().empty() ? "" : "#" + view->accessibilityIdentifier());
  // The About page is a page of its own in each language (TheAboutPageIsRussianOnARussianDevice).
  if (std::dynamic_pointer_cast<safari::WebView>(view)) return;
  if (auto field = std::dynamic_pointer_cast<uikit::TextField>(view)) {
    out.push_back({field->placeholder(), here, ""});
    out.push_back({field->text(), here, ""});
  } else if (auto text = view->dumpText()) {
    out.push_back({*text, here, ""});
  }
  std::string line;
  for (const auto& child : view->subviews()) {
    if (auto label = std::dynamic_pointer_cast<uikit::Label>(child)) line += label->text();
  }
  for (const auto& child : view->subviews()) {
    const auto first = out.size();
    collectShown(child, here, out);
    if (std::dynamic_pointer_cast<uikit::Label>(child) && out.size() > first) out[first].line = line;
  }
}

// The fake server every class the catalogue reads answers empty.
struct CatalogueClasses : testing_support::CatalogueProcess {
  using CatalogueProcess::installEmptyServer;
};

class RussianScreensTest : public ShellTest {
 protected:
  static constexpr const char* kServer = "http://parse.test/parse/tesvane-new";

  void SetUp() override {
    ShellTest::SetUp();
    foundation::Locale::setCurrent(foundation::Locale("ru_RU"));
    foundation::Locale::setPreferredLanguages(std::vector<std::string>{"ru-RU"});
    const auto path = testing_support::sourceDir() + "/resources/strings/ru.strings";
    const auto table = foundation::StringsTable::load(path);
    ASSERT_TRUE(table) << path;
    for (const auto& [key, value] : *table) {
      // A value made of place holders alone ("%@") would stand for any text.
      if (!hasLetters(std::regex_replace(value, kPlaceholder, ""))) continue;
      patterns_.push_back(readPattern(value));
      // Only a line with links is shown in pieces.
      if (value.find("#<") != std::string::npos) linePatterns_.push_back(readPattern(value));
    }
    ASSERT_FALSE(patterns_.empty()) << path;
    auto& bundle = foundation::Bundle::main();
    bundle.setInfoValue("ParseApplicationId", Value("app-id"));
    bundle.setInfoValue("ParseClientKey", Value("client-key"));
    bundle.setInfoValue("ParseServerURL", Value(kServer));
    parse::Parse::initializeWithConfiguration("app-id", "client-key", kServer);
    // The connection notifier probes the server's host.
    net::HostResolver::scriptAnswer("parse.test", true);
    server_ = CatalogueClasses::installEmptyServer();
    // The maker's other apps, titled in each language by the server.
    server_->answerFind("LinkCategory", {Value(Value::Dictionary{{"objectId", "L1"},
                                                                 {"schemeKey", "sister://"},
                                                                 {"titleEn", "Sister app"},
                                                                 {"titleRu", "Сестринское приложение"},
                                                                 {"appStoreId", 42}})});
    data_.insert("Сестринское приложение");
  }
  void TearDown() override {
    ShellTest::TearDown();
    server_->uninstall();
    server_.reset();
    photos::PhotoLibrary::resetForTesting();
    consent::ConsentInformation::sharedInstance().resetForTesting();
    foundation::Locale::setPreferredLanguages(std::nullopt);
    foundation::Locale::setCurrent(std::nullopt);
  }

  // The home screen with a list of wallpapers and the catalogue's categories, named in Russian.
  std::shared_ptr<tesvane::AppDelegate> launchWithCatalogue() {
    auto app = launch();
    runFor(1);
    catalogue_->setAllCategories(std::make_shared<tesvane::WallpaperRecords>(
        tesvane::WallpaperRecords{record("Category", "c1", {{"name", "Nature"}, {"ruName", "Природа"}}),
                                  record("Category", "c2", {{"name", "Cars"}, {"ruName", "Машины"}})}));
    data_.insert({"Природа", "Машины"});
    catalogue_->setAllWallpapers(setCurrentList(12));
    postImagesLoaded(true);
    layOut();
    return app;
  }
  static tesvane::WallpaperRecordPtr record(const std::string& className, const std::string& id,
                                            const Value::Dictionary& values) {
    auto r = std::make_shared<tesvane::WallpaperRecord>(className, id);
    for (const auto& [key, value] : values) r->setObject(value, key);
    return r;
  }

  bool readsInRussian(const std::string& text, const std::string& screen) const {
    if (data_.count(text)) return true;
    for (const auto& pattern : patterns_) {
      if (std::regex_match(text, pattern)) return true;
    }
    return std::any_of(std::begin(kKeptTexts), std::end(kKeptTexts), [&](const KeptText& kept) {
      return screen == kept.screen && std::regex_match(text, readPattern(kept.text));
    });
  }

  // Walks every window as it is now; each text a person reads must read in Russian.
  void expectRussian(const std::string& screen, bool hasWords = true) {
    SCOPED_TRACE(screen);
    if (auto window = app_ ? app_->window() : nullptr) window->layoutIfNeeded();
    std::vector<Shown> shown;
    for (const auto& window : uikit::Application::sharedApplication().windows())
      collectShown(window, "", shown);
    int words = 0;
    for (const auto& [text, where, line] : shown) {
      if (!hasLetters(text)) continue;
      ++words;
      const bool pieceOfALine = std::any_of(linePatterns_.begin(), linePatterns_.end(),
                                            [&](const std::regex& p) { return std::regex_match(line, p); });
      EXPECT_TRUE(readsInRussian(text, screen) || pieceOfALine)
          << screen << " shows \"" << text << "\" at " << where;
    }
    if (hasWords) {
      EXPECT_GT(words, 0) << screen << " shows no text";
    }
  }

  std::shared_ptr<tesvane::TabBarController> openMenuOn(std::size_t tab) {
    auto home = app_->homeScreen();
    if (!app_->viewDeckController()->isSideOpen(uikit::ViewDeckSide::left)) home->openLeftMenu();
    runFor(1);
    auto tabs = std::dynamic_pointer_cast<tesvane::TabBarController>(app_->tabbar());
    tabs->setSelectedIndex(tab);
    runFor(1);
    return tabs;
  }
  std::shared_ptr<tesvane::WallpaperPagerViewController> pager() const {
    return std::dynamic_pointer_cast<tesvane::WallpaperPagerViewController>(app_->homeScreen());
  }
  std::shared_ptr<uikit::AlertController> alertOnScreen() const {
    return std::dynamic_pointer_cast<uikit::AlertController>(app_->window()->topPresentedViewController());
  }
  static std::shared_ptr<uikit::View> popupOn(const std::shared_ptr<uikit::View>& root) {
    return root->viewWithTag(tesvane::SplashWindow::kPopupTag);
  }

  std::shared_ptr<parse::FakeServer> server_;
  std::vector<std::regex> patterns_;
  std::vector<std::regex> linePatterns_;
  // Texts the test gave the app as data.
  std::set<std::string> data_;
};

// The home pager with its buttons, counter and social panel, and the side menu's pages.
TEST_F(RussianScreensTest, TheHomeScreenAndTheSideMenuReadInRussian) {
  foundation::UserDefaults::standard().setBool(true, tesvane::defaultskeys::kMemoryManagement);
  launchWithCatalogue();
  ASSERT_TRUE(pager());
  ASSERT_TRUE(pager()->counterViewLittle());
  ASSERT_TRUE(pager()->socialPanelView());
  expectRussian("the home screen");

  auto tabs = openMenuOn(tesvane::TabBarController::kCategoriesIndex);
  ASSERT_TRUE(tabs->view()->viewWithAccessibilityIdentifier("menu.category.c1"));
  // The top lists open under Popular.
  ASSERT_TRUE(uikit::TouchDispatcher::shared().tap("menu.popular.arrow"));
  runFor(1);
  ASSERT_TRUE(tabs->view()->viewWithAccessibilityIdentifier("menu.top.9"));
  expectRussian(kCategories);
  openMenuOn(tesvane::TabBarController::kSettingsIndex);
  auto picker = std::dynamic_pointer_cast<uikit::PickerView>(
      tabs->view()->viewWithAccessibilityIdentifier("settings.cacheLimit"));
  ASSERT_TRUE(picker);
  for (long row = 0; row < picker->numberOfRowsInComponent(0); ++row) {
    picker->selectRow(row, 0, false);
    expectRussian(kSettings);
  }
  openMenuOn(tesvane::TabBarController::kInfoIndex);
  expectRussian("the Info page");
  auto navigation = std::dynamic_pointer_cast<uikit::NavigationController>(tabs->selectedViewController());
  ASSERT_TRUE(navigation);
  auto info = std::dynamic_pointer_cast<tesvane::InfoViewController>(navigation->topViewController());
  ASSERT_TRUE(info);
  ASSERT_TRUE(info->table()->tapRow({0, 2}));
  runFor(1);
  ASSERT_FALSE(navigation->isNavigationBarHidden());
  expectRussian(kAbout);
}

// The grid home screen in place of the pager.
TEST_F(RussianScreensTest, TheGridHomeScreenReadsInRussian) {
  foundation::Bundle::main().setInfoValue("HomeScreen", Value("grid"));
  launchWithCatalogue();
  ASSERT_FALSE(pager());
  // Thumbnails only: the walk makes sure no text has crept in untranslated.
  expectRussian("the grid home screen", false);
}

// The popups built from interface files, each over the home screen.
TEST_F(RussianScreensTest, EveryPopupReadsInRussian) {
  launchWithCatalogue();
  auto home = app_->homeScreen();
  for (const char* name : {"Rate", "Rate2", "NoAllWallpapers", "NoFavorites", "PhotoAccess", "Push", "Widget",
                           "Widget1", "NewVersion", "GDRP"}) {
    tesvane::SplashWindow::presentOver(home->view(), name, nullptr);
    runFor(1);
    auto popup = popupOn(home->view());
    ASSERT_TRUE(popup) << name;
    expectRussian(std::string("the popup ") + name);
    popup->removeFromSuperview();
    runFor(1);
  }
}

// The beta form asks for its fields in an alert; a refused save explains itself in one.
TEST_F(RussianScreensTest, AlertsReadInRussian) {
  launchWithCatalogue();
  auto home = app_->homeScreen();
  parse::Config::setCurrentForTesting({{"isInviteUsers", Value(true)}});
  ASSERT_TRUE(tesvane::showInviteUser(home, app_->center()));
  runFor(1);
  ASSERT_TRUE(popupOn(home->view()));
  expectRussian("the beta form");
  ASSERT_TRUE(uikit::TouchDispatcher::shared().tap("inviteSubmit"));
  runFor(1);
  auto alert = alertOnScreen();
  ASSERT_TRUE(alert);
  expectRussian("the beta form's alert");
  alert->dismissViewControllerAnimated(false);
  runFor(1);
  popupOn(home->view())->removeFromSuperview();

  photos::PhotoLibrary::setAuthorizationStatus(photos::AuthorizationStatus::denied);
  pager()->saveImage(std::make_shared<uikit::View>());
  runFor(1);
  ASSERT_TRUE(alertOnScreen());
  expectRussian("the photo access alert");
}

// The network banner's notices, the blur editor and a secret wallpaper's cover on the pager.
TEST_F(RussianScreensTest, ThePagersOverlaysReadInRussian) {
  launchWithCatalogue();
  // Status checks within a second of the last one are dropped; the list's arrival just made one.
  runFor(2);
  net::HostResolver::scriptAnswer("check.test", false);
  net::Reachability::setReachable(false);
  runFor(2);
  ASSERT_TRUE(pager()->banner());
  expectRussian("the no-connection banner");
  net::HostResolver::scriptAnswer("check.test", true);
  net::Reachability::setReachable(true);
  runFor(2);
  expectRussian("the connected banner");
  runFor(5);

  auto editor =
      tesvane::AddBlurView::create(uikit::Image::solid({8, 8}, 1, 1, 1, 1), pager()->view()->bounds());
  pager()->view()->addSubview(editor);
  expectRussian("the blur editor");
  editor->removeFromSuperview();

  auto list = setCurrentList(3);
  auto secret = record("Wallpaper", "secret", {{"isSecretWallpaper", Value(true)}});
  (*list)[0] = secret;
  catalogue_->setCurrentWallpappers(list);
  catalogue_->setLastSecretWallpaperForTesting(secret);
  postImagesLoaded(true);
  layOut();
  ASSERT_TRUE(pager()->view()->viewWithAccessibilityIdentifier("secretOverlay"));
  expectRussian("a secret wallpaper's cover");
}

// The first run: the consent popup, every tutorial page, then the onboarding screens.
TEST_F(RussianScreensTest, TheFirstRunReadsInRussian) {
  auto& defaults = foundation::UserDefaults::standard();
  defaults.removeObjectForKey("kConsentGDRP");
  defaults.removeObjectForKey("kShowTutorial");
  consent::ConsentInformation::sharedInstance().setRegion(consent::ConsentRegion::eea);
  launchWithCatalogue();
  auto home = app_->homeScreen();
  ASSERT_TRUE(popupOn(home->view()));
  expectRussian("the consent popup");
  ASSERT_TRUE(uikit::TouchDispatcher::shared().tap("popupOK"));
  runFor(2);

  auto tutorial = tutorialOnScreen();
  ASSERT_TRUE(tutorial);
  auto pages = tutorial->collectionView();
  ASSERT_TRUE(pages);
  const long count = pages->numberOfItemsInSection(0);
  ASSERT_GT(count, 1);
  for (long page = 0; page < count; ++page) {
    pages->scrollToItemAtIndexPath(uikit::IndexPath::forRow(page, 0),
                                   uikit::CollectionViewScrollPosition::left, false);
    pages->layoutIfNeeded();
    runFor(0.5);
    expectRussian("the tutorial's page " + std::to_string(page + 1));
  }
  tutorial->removeFromSuperview();
  runFor(1);

  // The onboarding screens say what the remote configuration gives them.
  const Value::Dictionary remote{{"onboard_v2_screen1_title", "Обои на любое настроение"},
                                 {"onboard_v2_screen1_text", "Каждый день новые"},
                                 {"onboard_v2_screen1_button", "Дальше"},
                                 {"onboard_v2_screen2_title", "Живые обои"},
                                 {"onboard_v2_screen2_text", "Сохраните как Live Photo"},
                                 {"onboard_v2_screen2_button", "Начать"}};
  ASSERT_TRUE(testing_support::activateRemoteValues(remote));
  for (const auto& [key, value] : remote) data_.insert(value.string());
  for (bool first : {true, false}) {
    auto onboarding = std::make_shared<tesvane::OnboardingViewController>();
    onboarding->setIsFirstScreen(first);
    home->presentViewController(onboarding, false);
    runFor(1);
    expectRussian(first ? "the first onboarding screen" : "the second onboarding screen");
    onboarding->dismissViewControllerAnimated(false);
    runFor(1);
  }
}

// Inside a maintenance window with nothing cached, the alert counts down in Russian.
TEST_F(RussianScreensTest, TheMaintenanceAlertReadsInRussian) {
  const auto at = [](double offset) {
    return Value(Value::Dictionary{
        {"__type", "Date"}, {"iso", foundation::Date::now().dateByAddingTimeInterval(offset).iso8601()}});
  };
  server_->answerConfig({{"startUpdateTime", at(-3600)}, {"endUpdateTime", at(3600)}});
  // Nothing cached: the alert counts down instead of showing the catalogue.
  launch();
  runFor(2);
  ASSERT_TRUE(alertOnScreen());
  expectRussian(kMaintenance);
}

}  // namespace
}  // namespace shell_test
