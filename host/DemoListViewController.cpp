/*
 * Shows the catalogue's current list as text rows under a title, New/All/Rate tabs and a status
 * line. Tabs and horizontal swipes call selectList, which asks the shared catalogue to switch
 * lists. The rows are rebuilt in reloadFromCatalogue when the images-loaded notification arrives
 * on main, and the tab is re-derived there too. rows_, status_ and list_ hold the state that
 * setRows and updateHeader push into the views.
 */
#include "host/DemoListViewController.h"

#include <algorithm>
#include <functional>

#include "catalogue/DataParseSingleton.h"
#include "platform/parse/Parse.h"
#include "platform/uikit/SwipeGestureRecognizer.h"
#include "platform/uikit/Window.h"

namespace tesvane::host {

namespace {

constexpr double kRowHeight = 44;
constexpr double kHeaderHeight = 80;
constexpr double kMargin = 16;
constexpr const char* kRowIdentifier = "wallpaperRow";

// Promo is checked before secret, and both before the Video key, so a record matching several is
// named by the first; anything else is still.
const char* kindOf(const WallpaperRecord& record) {
  if (record.isPromoWallpaper()) return "promo";
  if (record.isSecretWallpaper()) return "secret";
  if (record.containsKey("Video")) return "live";
  return "still";
}

std::shared_ptr<uikit::Label> makeLabel(const std::string& id, double size) {
  auto label = std::make_shared<uikit::Label>();
  label->setAccessibilityIdentifier(id);
  label->setFont(uikit::Font::systemFontOfSize(size));
  label->setTextColor(uikit::Color::whiteColor());
  return label;
}

std::shared_ptr<uikit::Button> makeTab(const std::string& id, const std::string& title) {
  auto button = std::make_shared<uikit::Button>();
  button->setAccessibilityIdentifier(id);
  button->setTitle(title, uikit::ControlState::normal);
  return button;
}

}  // namespace

// Example: position 3, id abc and kind live give "3. abc (live)".
std::string DemoListViewController::rowText(long position, const std::string& objectId,
                                            const std::string& kind) {
  return std::to_string(position) + ". " + objectId + " (" + kind + ")";
}

void DemoListViewController::loadView() {
  auto root = std::make_shared<uikit::View>();
  root->setBackgroundColor(uikit::Color::blackColor());
  titleLabel_ = makeLabel("listTitle", 20);
  statusLabel_ = makeLabel("status", 15);
  statusLabel_->setNumberOfLines(0);
  statusLabel_->setTextAlignment(uikit::TextAlignment::center);
  newTab_ = makeTab("newTab", "New");
  allTab_ = makeTab("allTab", "All");
  rateTab_ = makeTab("rateTab", "Rate");
  table_ = std::make_shared<uikit::TableView>();
  table_->setAccessibilityIdentifier("wallpaperTable");
  table_->setRowHeight(kRowHeight);
  table_->setBackgroundColor(uikit::Color::blackColor());
  table_->registerClass<uikit::TableViewCell>(kRowIdentifier);
  // The status label is added last so it lies above the table, whose area its frame overlaps.
  for (auto view : std::initializer_list<std::shared_ptr<uikit::View>>{titleLabel_, newTab_, allTab_,
                                                                       rateTab_, table_, statusLabel_}) {
    root->addSubview(view);
  }
  setView(root);
}

void DemoListViewController::viewDidLoad() {
  InternetAlertViewController::viewDidLoad();
  // Every handler captures only a weak reference, so buttons, recognizers and the observer never
  // keep the controller alive; one firing after it is gone does nothing.
  std::weak_ptr<DemoListViewController> weak = weakSelf<DemoListViewController>();
  table_->setDataSource(std::weak_ptr<uikit::TableViewDataSource>(self<DemoListViewController>()));
  auto switchTo = [weak](List list) {
    return [weak, list](auto&) {
      if (auto self = weak.lock()) self->selectList(list);
    };
  };
  newTab_->addAction(switchTo(List::New), uikit::ControlEvents::touchUpInside);
  allTab_->addAction(switchTo(List::All), uikit::ControlEvents::touchUpInside);
  rateTab_->addAction(
      [weak](auto&) {
        if (auto self = weak.lock()) DataParseSingleton::sharedManager()->showRateIt(self);
      },
      uikit::ControlEvents::touchUpInside);
  for (auto [direction, list] : {std::pair{uikit::SwipeDirection::left, List::All},
                                 std::pair{uikit::SwipeDirection::right, List::New}}) {
    auto recognizer = std::make_shared<uikit::SwipeGestureRecognizer>(std::weak_ptr<void>(), switchTo(list));
    recognizer->setDirection(direction);
    // On the whole screen: the table's own scrolling takes the moves that start on it.
    view()->addGestureRecognizer(recognizer);
  }
  // The observer, not selectList, is what refills the table; its token is held in imagesLoaded_.
  imagesLoaded_ = foundation::NotificationCenter::defaultCenter().addObserverForName(
      kImagesLoadedNotification, foundation::ObjectFilter::any(), foundation::NotificationCenter::Queue::Main,
      [weak](const foundation::Notification&) {
        if (auto self = weak.lock()) self->reloadFromCatalogue();
      });
  updateHeader();
}

void DemoListViewController::viewDidLayoutSubviews() {
  InternetAlertViewController::viewDidLayoutSubviews();
  auto root = view();
  auto window = root->window();
  const uikit::EdgeInsets safe = window ? window->safeAreaInsets() : uikit::EdgeInsets{};
  const uikit::Rect b = root->bounds();
  // Example: bounds 390 wide with no insets give left 16, width 358 and tab width (358 - 16) / 3 =
  // 114, with 8 points between tabs.
  const double left = safe.left + kMargin;
  const double width = b.width() - safe.left - safe.right - 2 * kMargin;
  const double top = safe.top;
  titleLabel_->setFrame(uikit::Rect(left, top + 8, width, 28));
  const double tabWidth = (width - 16) / 3;
  newTab_->setFrame(uikit::Rect(left, top + 40, tabWidth, 32));
  allTab_->setFrame(uikit::Rect(left + tabWidth + 8, top + 40, tabWidth, 32));
  rateTab_->setFrame(uikit::Rect(left + 2 * (tabWidth + 8), top + 40, tabWidth, 32));
  const double tableTop = top + kHeaderHeight;
  // The table spans the inset width without the side margins, and its height is clamped at zero
  // when the header and bottom inset exceed the bounds.
  table_->setFrame(uikit::Rect(safe.left, tableTop, b.width() - safe.left - safe.right,
                               std::max(0.0, b.height() - tableTop - safe.bottom)));
  statusLabel_->setFrame(uikit::Rect(left, tableTop + 16, width, 60));
}

long DemoListViewController::numberOfRowsInSection(uikit::TableView&, long) {
  return static_cast<long>(rows_.size());
}

std::shared_ptr<uikit::TableViewCell> DemoListViewController::cellForRowAtIndexPath(
    uikit::TableView& tableView, const uikit::IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCellWithIdentifier(kRowIdentifier, indexPath);
  // rows_.at throws for a row past the list; numberOfRowsInSection keeps requests within
  // rows_.size().
  cell->textLabel()->setText(rows_.at(static_cast<std::size_t>(indexPath.row)));
  cell->textLabel()->setTextColor(uikit::Color::whiteColor());
  cell->setBackgroundColor(uikit::Color::blackColor());
  return cell;
}

void DemoListViewController::showStatus(const std::string& text) {
  status_ = text;
  updateHeader();
}

void DemoListViewController::selectList(List list) {
  list_ = list;
  updateHeader();
  // Before Parse is configured only the tab and header change, since there is no catalogue to ask.
  if (!parse::Parse::isInitialized()) return;
  // Item 0 of section 0 selects New and item 1 selects All; the table itself is left unchanged
  // here.
  DataParseSingleton::sharedManager()->updateCurrentArray(
      list == List::New ? foundation::IndexPath{0, 0} : foundation::IndexPath{0, 1}, nullptr);
}

void DemoListViewController::setRows(std::vector<std::string> rows) {
  rows_ = std::move(rows);
  // An empty list sets a status message, and a non-empty one clears any earlier status, including
  // one from showStatus.
  status_ = rows_.empty() ? "No wallpapers in this list" : "";
  if (table_) {
    table_->reloadData();
    // Scrolls back to the top so a newly loaded list is not shown partway down.
    table_->setContentOffset({0, 0}, false);
  }
  updateHeader();
}

void DemoListViewController::reloadFromCatalogue() {
  auto catalogue = DataParseSingleton::sharedManager();
  std::vector<std::string> rows;
  if (auto current = catalogue->currentWallpappers()) {
    long position = 0;
    for (const auto& record : *current) {
      // Null entries are skipped without using up a position, so numbering runs consecutively from
      // 1.
      if (record) rows.push_back(rowText(++position, record->objectId(), kindOf(*record)));
    }
  }
  // The catalogue's own selection (an empty New list falls back to All) decides the tab.
  list_ = catalogue->currentCategoryId() == "1" ? List::All : List::New;
  setRows(std::move(rows));
}

void DemoListViewController::updateHeader() {
  // Setters and viewDidLoad call this, possibly before loadView has built the labels and tabs, so
  // it waits for the view.
  if (!isViewLoaded()) return;
  const std::string name = list_ == List::New ? "New" : "All";
  titleLabel_->setText(name + ": " + std::to_string(rows_.size()) + " wallpapers");
  newTab_->setSelected(list_ == List::New);
  allTab_->setSelected(list_ == List::All);
  statusLabel_->setText(status_);
  // An empty status hides the label, leaving the table visible beneath it.
  statusLabel_->setHidden(status_.empty());
}

}  // namespace tesvane::host
