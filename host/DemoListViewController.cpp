#include "host/DemoListViewController.h"

#include <algorithm>

#include "catalogue/DataParseSingleton.h"
#include "platform/parse/Parse.h"
#include "platform/uikit/SwipeGestureRecognizer.h"
#include "platform/uikit/Window.h"

namespace tesvane::host {

namespace {

constexpr double kRowHeight = 44;
constexpr double kHeaderHeight = 96;
constexpr double kMargin = 16;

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

std::string DemoListViewController::rowText(long position, const std::string& objectId,
                                            const std::string& kind) {
  return std::to_string(position) + ". " + objectId + " (" + kind + ")";
}

void DemoListViewController::loadView() {
  auto root = std::make_shared<uikit::View>();
  root->setBackgroundColor(uikit::Color::blackColor());
  titleLabel_ = makeLabel("listTitle", 20);
  pageLabel_ = makeLabel("pageLabel", 13);
  statusLabel_ = makeLabel("status", 15);
  statusLabel_->setNumberOfLines(0);
  statusLabel_->setTextAlignment(uikit::TextAlignment::center);
  newTab_ = makeTab("newTab", "New");
  allTab_ = makeTab("allTab", "All");
  table_ = std::make_shared<uikit::View>();
  table_->setAccessibilityIdentifier("wallpaperTable");
  table_->setClipsToBounds(true);
  for (auto view : std::initializer_list<std::shared_ptr<uikit::View>>{titleLabel_, newTab_, allTab_,
                                                                       pageLabel_, table_, statusLabel_}) {
    root->addSubview(view);
  }
  setView(root);
}

void DemoListViewController::viewDidLoad() {
  std::weak_ptr<DemoListViewController> weak = weakSelf<DemoListViewController>();
  newTab_->addAction(
      [weak](uikit::Control&) {
        if (auto self = weak.lock()) self->selectList(List::New);
      },
      uikit::ControlEvents::touchUpInside);
  allTab_->addAction(
      [weak](uikit::Control&) {
        if (auto self = weak.lock()) self->selectList(List::All);
      },
      uikit::ControlEvents::touchUpInside);
  struct Swipe {
    uikit::SwipeDirection direction;
    std::function<void(DemoListViewController&)> action;
  };
  const Swipe swipes[] = {
      {uikit::SwipeDirection::left, [](DemoListViewController& c) { c.selectList(List::All); }},
      {uikit::SwipeDirection::right, [](DemoListViewController& c) { c.selectList(List::New); }},
      {uikit::SwipeDirection::up, [](DemoListViewController& c) { c.showPage(c.page() + 1); }},
      {uikit::SwipeDirection::down, [](DemoListViewController& c) { c.showPage(c.page() - 1); }},
  };
  for (const auto& swipe : swipes) {
    auto action = swipe.action;
    auto recognizer = std::make_shared<uikit::SwipeGestureRecognizer>(
        std::weak_ptr<void>(), [weak, action](uikit::GestureRecognizer&) {
          if (auto self = weak.lock()) action(*self);
        });
    recognizer->setDirection(swipe.direction);
    table_->addGestureRecognizer(recognizer);
  }
  imagesLoaded_ = foundation::NotificationCenter::defaultCenter().addObserverForName(
      kImagesLoadedNotification, foundation::ObjectFilter::any(), foundation::NotificationCenter::Queue::Main,
      [weak](const foundation::Notification&) {
        if (auto self = weak.lock()) self->reloadFromCatalogue();
      });
  updateHeader();
}

void DemoListViewController::viewDidLayoutSubviews() {
  auto root = view();
  auto window = root->window();
  uikit::EdgeInsets safe = window ? window->safeAreaInsets() : uikit::EdgeInsets{};
  const uikit::Rect b = root->bounds();
  const double left = safe.left + kMargin;
  const double width = b.width() - safe.left - safe.right - 2 * kMargin;
  const double top = safe.top;
  titleLabel_->setFrame(uikit::Rect(left, top + 8, width, 28));
  const double tabWidth = (width - 8) / 2;
  newTab_->setFrame(uikit::Rect(left, top + 40, tabWidth, 32));
  allTab_->setFrame(uikit::Rect(left + tabWidth + 8, top + 40, tabWidth, 32));
  pageLabel_->setFrame(uikit::Rect(left, top + 74, width, 20));
  const double tableTop = top + kHeaderHeight;
  table_->setFrame(uikit::Rect(safe.left, tableTop, b.width() - safe.left - safe.right,
                               std::max(0.0, b.height() - tableTop - safe.bottom)));
  statusLabel_->setFrame(uikit::Rect(left, tableTop + 16, width, 60));
  layoutRows();
}

long DemoListViewController::rowsPerPage() const {
  if (!table_) return 1;
  return std::max(1L, static_cast<long>(table_->bounds().height() / kRowHeight));
}

void DemoListViewController::showStatus(const std::string& text) {
  status_ = text;
  if (isViewLoaded()) {
    statusLabel_->setText(status_);
    statusLabel_->setHidden(status_.empty());
  }
}

void DemoListViewController::selectList(List list) {
  list_ = list;
  page_ = 0;
  updateHeader();
  if (!parse::Parse::isInitialized()) return;
  DataParseSingleton::sharedManager()->updateCurrentArray(
      list == List::New ? foundation::IndexPath{0, 0} : foundation::IndexPath{0, 1}, nullptr);
}

void DemoListViewController::showPage(long page) {
  long pages = std::max(1L, (static_cast<long>(rows_.size()) + rowsPerPage() - 1) / rowsPerPage());
  page_ = std::clamp(page, 0L, pages - 1);
  layoutRows();
  updateHeader();
}

void DemoListViewController::setRows(std::vector<std::string> rows) {
  rows_ = std::move(rows);
  showStatus(rows_.empty() ? "No wallpapers in this list" : "");
  showPage(page_);
}

void DemoListViewController::reloadFromCatalogue() {
  auto catalogue = DataParseSingleton::sharedManager();
  std::vector<std::string> rows;
  if (auto current = catalogue->currentWallpappers()) {
    long position = 0;
    for (const auto& record : *current) {
      if (record) rows.push_back(rowText(++position, record->objectId(), kindOf(*record)));
    }
  }
  // The catalogue's own selection (after a deep link or an empty New list) decides the tab.
  list_ = catalogue->currentCategoryId() == "1" ? List::All : List::New;
  setRows(std::move(rows));
}

void DemoListViewController::layoutRows() {
  if (!table_) return;
  for (auto row : std::vector<std::shared_ptr<uikit::View>>(table_->subviews())) row->removeFromSuperview();
  const long perPage = rowsPerPage();
  const long first = page_ * perPage;
  const double width = table_->bounds().width();
  for (long i = first; i < std::min<long>(first + perPage, static_cast<long>(rows_.size())); ++i) {
    auto label = makeLabel("", 17);
    label->setTag(i + 1);
    label->setText(rows_[static_cast<std::size_t>(i)]);
    label->setFrame(
        uikit::Rect(kMargin, static_cast<double>(i - first) * kRowHeight, width - 2 * kMargin, kRowHeight));
    table_->addSubview(label);
  }
}

void DemoListViewController::updateHeader() {
  if (!isViewLoaded()) return;
  const std::string name = list_ == List::New ? "New" : "All";
  titleLabel_->setText(name + ": " + std::to_string(rows_.size()) + " wallpapers");
  newTab_->setSelected(list_ == List::New);
  allTab_->setSelected(list_ == List::All);
  if (rows_.empty()) {
    pageLabel_->setText("");
  } else {
    const long perPage = rowsPerPage();
    const long first = page_ * perPage + 1;
    const long last = std::min<long>(first + perPage - 1, static_cast<long>(rows_.size()));
    pageLabel_->setText("rows " + std::to_string(first) + "-" + std::to_string(last) + " of " +
                        std::to_string(rows_.size()));
  }
  statusLabel_->setText(status_);
  statusLabel_->setHidden(status_.empty());
}

}  // namespace tesvane::host
