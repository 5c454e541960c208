/*
 * Runs the side menu's info page: a section of action rows taken from kInfoRows and a second
 * section with one row of social buttons, above a version label near the bottom. Selecting an
 * action row deselects it and dispatches by row number to the catalogue or sharing singletons, to
 * the bundle's developer-apps link, or to a pushed About page. The page fades out when it pushes
 * About and fades back in on every viewWillAppear, both over kFadeSeconds.
 */
#include "menu/InfoViewController.h"

#include "catalogue/DataParseSingleton.h"
#include "catalogue/DeviceGlobals.h"
#include "catalogue/FirebaseAnalyticsSender.h"
#include "catalogue/FoundationExtensions.h"
#include "catalogue/SharingSingletone.h"
#include "menu/CategoryTableViewCell.h"
#include "menu/VisitUsTableViewCell.h"
#include "platform/foundation/Bundle.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Storyboard.h"

namespace tesvane {

namespace {

constexpr const char* kInfoCell = "infoCell";
// Key in the bundle's info dictionary that holds the developer-apps link.
constexpr const char* kDeveloperAppsSetting = "DeveloperAppsURL";

struct InfoRow {
  const char* title;
  const char* icon;
  const char* accessibilityId;
};

// didSelectRowAtIndexPath switches on the row number, so rows 0 to 4 here must stay in the order
// of its cases.
constexpr InfoRow kInfoRows[] = {
    {"Rate it", "rate.png", "info.rate"}, {"Developer Apps", "apps.png", "info.developerApps"},
    {"About", "about.png", "info.about"}, {"Privacy Policy", "about.png", "info.privacy"},
    {"EULA", "about.png", "info.eula"},
};

}  // namespace

InfoViewController::InfoViewController() : LeftMenuRootController("menu.info") {}

void InfoViewController::loadView() {
  // The base builds the view and table first, so the label added after sits above the table; it is
  // made here because viewDidLoad sets its text.
  LeftMenuRootController::loadView();
  const auto bounds = view()->bounds();
  // Full width, 20 high, its top 110 points above the bottom; the margins keep it there as the
  // view resizes.
  versionLabel_ = std::make_shared<uikit::Label>(uikit::Rect(0, bounds.height() - 110, bounds.width(), 20));
  versionLabel_->setTextAlignment(uikit::TextAlignment::center);
  versionLabel_->setAccessibilityIdentifier("info.version");
  versionLabel_->setAutoresizingMask(uikit::Autoresizing::flexibleWidth |
                                     uikit::Autoresizing::flexibleTopMargin);
  view()->addSubview(versionLabel_);
}

void InfoViewController::viewDidLoad() {
  LeftMenuRootController::viewDidLoad();
  auto tableView = table();
  // Info rows come from CategoryTableViewCell::create so they are awoken with the theme colours.
  tableView->registerClass([] { return CategoryTableViewCell::create(); }, kInfoCell);
  tableView->registerClass([] { return std::make_shared<VisitUsTableViewCell>(); },
                           VisitUsTableViewCell::kReuseIdentifier);
  auto self = this->self<InfoViewController>();
  tableView->setDelegate(std::weak_ptr<uikit::TableViewDelegate>(self));
  tableView->setDataSource(std::weak_ptr<uikit::TableViewDataSource>(self));
  // An empty footer keeps UIKit from drawing separators below the last row.
  tableView->setTableFooterView(std::make_shared<uikit::View>());
  versionLabel_->setText(foundation::Bundle::main().shortVersionString());
}

void InfoViewController::viewWillAppear(bool animated) {
  LeftMenuRootController::viewWillAppear(animated);
  // The bar is hidden without animation each time the page appears, and the fade brings back a
  // view that showAbout faded to 0.
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
  auto view = this->view();
  uikit::View::animateWithDuration(kFadeSeconds, [view] { view->setAlpha(1); });
}

long InfoViewController::numberOfRowsInSection(uikit::TableView&, long section) {
  return section == 0 ? static_cast<long>(std::size(kInfoRows)) : 1;
}

std::shared_ptr<uikit::TableViewCell> InfoViewController::cellForRowAtIndexPath(
    uikit::TableView& tableView, const uikit::IndexPath& indexPath) {
  if (indexPath.section == 1) {
    auto cell = std::static_pointer_cast<VisitUsTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(VisitUsTableViewCell::kReuseIdentifier, indexPath));
    cell->setPreservesSuperviewLayoutMargins(false);
    cell->setLayoutMargins({0, 0, 0, 0});
    cell->setSeparatorInset({0, 0, 0, 0});
    cell->setSelectionStyle(uikit::TableViewCellSelectionStyle::none);
    cell->label()->setText(localized("Visit us"));
    std::weak_ptr<InfoViewController> weak = self<InfoViewController>();
    // Buttons call back through a weak page pointer, so the row does not keep the page alive.
    auto bind = [weak](const std::shared_ptr<uikit::Button>& button, const char* name,
                       void (InfoViewController::*action)()) {
      // Named, so a reused row keeps one action per button.
      button->addTarget(
          weak, name,
          [weak, action](uikit::Control&) {
            if (auto page = weak.lock()) ((*page).*action)();
          },
          uikit::ControlEvents::touchUpInside);
    };
    bind(cell->facebookButton(), "fbPress", &InfoViewController::fbPress);
    bind(cell->instagramButton(), "instaPress", &InfoViewController::instaPress);
    bind(cell->twitterButton(), "twPress", &InfoViewController::twPress);
    bind(cell->mailButton(), "mailPress", &InfoViewController::mailPress);
    return cell;
  }
  auto cell = std::static_pointer_cast<CategoryTableViewCell>(
      tableView.dequeueReusableCellWithIdentifier(kInfoCell, indexPath));
  // resetCell clears a reused row before the table entry fills it; the row must be below the count
  // numberOfRowsInSection gives, as it indexes kInfoRows directly.
  cell->resetCell();
  const InfoRow& row = kInfoRows[static_cast<std::size_t>(indexPath.row)];
  cell->label()->setText(localized(row.title));
  auto icon = uikit::Image::imageNamed(row.icon);
  // The dark theme draws the icon as a white-tinted template; otherwise, and also when the icon is
  // missing, the tint is cleared and the image set as loaded.
  if (icon && DataParseSingleton::isDarkTheme()) {
    cell->image()->setImage(icon->imageWithRenderingMode(uikit::ImageRenderingMode::alwaysTemplate));
    cell->image()->setTintColor(uikit::Color::whiteColor());
  } else {
    cell->image()->setImage(icon);
    cell->image()->setTintColor(std::nullopt);
  }
  cell->setAccessibilityIdentifier(row.accessibilityId);
  return cell;
}

std::optional<double> InfoViewController::heightForRowAtIndexPath(uikit::TableView&,
                                                                  const uikit::IndexPath& indexPath) {
  // The social row is taller than the action rows, which use the menu's standard height.
  if (indexPath.section == 1) return isIPad() ? 108.0 : 100.0;
  return standardRowHeight();
}

void InfoViewController::didSelectRowAtIndexPath(uikit::TableView& tableView,
                                                 const uikit::IndexPath& indexPath) {
  // The highlight is removed for every tap; taps on the social row stop here, as its buttons do
  // the work.
  tableView.deselectRowAtIndexPath(indexPath, true);
  if (indexPath.section != 0) return;
  auto catalogue = DataParseSingleton::sharedManager();
  auto self = this->self<InfoViewController>();
  switch (indexPath.row) {
    case 0:
      catalogue->showRateIt(self);
      break;
    case 1:
      openDeveloperApps();
      break;
    case 2:
      showAbout();
      break;
    case 3:
      catalogue->openPrivacy(self);
      break;
    case 4:
      catalogue->openEULA(self);
      break;
    default:
      break;
  }
}

void InfoViewController::openDeveloperApps() {
  const auto link = foundation::Bundle::main().objectForInfoDictionaryKey(kDeveloperAppsSetting);
  // Opens only when the setting is a non-empty string; the analytics event and the sharing call
  // below run either way.
  if (link && link->isString() && !link->string().empty()) {
    uikit::Application::sharedApplication().openURL(link->string());
  }
  FirebaseAnalyticsSender::info_appstore();
  SharingSingletone::sharedManager()->disableNextAdOnStart();
}

void InfoViewController::showAbout() {
  auto view = this->view();
  // Fades the page out while About is pushed; viewWillAppear fades it back to 1 when the page
  // shows again.
  uikit::View::animateWithDuration(kFadeSeconds, [view] { view->setAlpha(0); });
  auto about =
      uikit::Storyboard::storyboardWithName("Main")->instantiateViewControllerWithIdentifier("About");
  if (auto navigation = navigationController()) navigation->pushViewController(about, true);
}

void InfoViewController::fbPress() { SharingSingletone::sharedManager()->fbPress(); }
void InfoViewController::instaPress() { SharingSingletone::sharedManager()->instaPress(); }
void InfoViewController::twPress() { SharingSingletone::sharedManager()->twPress(); }

void InfoViewController::mailPress() {
  auto sharing = SharingSingletone::sharedManager();
  // disableNextAdOnStart is called before the mail sheet is asked for, with a fixed tag passed to
  // shareMailFrom.
  sharing->disableNextAdOnStart();
  sharing->shareMailFrom(self<InfoViewController>(), "ID:CU-1");
}

}  // namespace tesvane
