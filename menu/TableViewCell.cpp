/*
 * Builds the top-lists row: an outer cell holding a non-scrolling inner table, with the cell as
 * the table's own data source and delegate. awakeFromNib builds the names list and reloads the
 * table. Each inner row pairs an entry of imagesArray with a name by index. A tap passes the inner
 * row index to returnBlock_. Use create() rather than the bare constructor, because wiring the
 * inner table needs shared_from_this, which is not usable during construction.
 */
#include "menu/TableViewCell.h"

#include "catalogue/DeviceGlobals.h"
#include "catalogue/TopManager.h"
#include "menu/CategoryTableViewCell.h"
#include "menu/LeftMenuRootController.h"
#include "menu/MenuIndexPath.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/TimeZone.h"
#include "platform/uikit/Image.h"

namespace tesvane {

TableViewCell::TableViewCell()
    : uikit::TableViewCell(uikit::TableViewCellStyle::defaultStyle, kReuseIdentifier) {
  const double rowHeight = LeftMenuRootController::standardRowHeight();
  // The cell starts zero tall and clips its content, so the row height the outer table gives
  // decides how much of the inner table shows.
  setFrame(uikit::Rect(0, 0, getScreenWidth(), 0));
  setClipsToBounds(true);
  table_ = std::make_shared<uikit::TableView>(
      uikit::Rect(0, 0, getScreenWidth(), rowHeight * menu::kTopListCount));
  table_->setAccessibilityIdentifier("menu.topLists");
  // The row is as wide as the menu, not the screen.
  table_->setAutoresizingMask(uikit::Autoresizing::flexibleWidth);
  table_->registerClass([] { return CategoryTableViewCell::create(); },
                        CategoryTableViewCell::kReuseIdentifier);
  contentView()->addSubview(table_);
}

std::shared_ptr<TableViewCell> TableViewCell::create() {
  auto cell = std::make_shared<TableViewCell>();
  cell->awakeFromNib();
  return cell;
}

long TableViewCell::getPreviosYearName() {
  const auto calendar = foundation::Calendar::current();
  return static_cast<long>(calendar.component(foundation::CalendarUnit::Year, foundation::Date::now())) - 1;
}

const std::vector<std::string>& TableViewCell::imagesArray() {
  static const std::vector<std::string> images = {"2018.png",     "calendar.png", "eagle.png", "llama.png",
                                                  "leo.png",      "camel.png",    "dog.png",   "panda.png",
                                                  "kangaroo.png", "dove.png"};
  return images;
}

void TableViewCell::awakeFromNib() {
  uikit::TableViewCell::awakeFromNib();
  namesArray_ = TopManager::getStringTableNamesForRegionsWithSpaces();
  // The first region name is dropped, then the two top entries go in front. For example, [A, B, C]
  // becomes [Top <last year>, Top Last Month, B, C]. An empty list still gets the two top entries.
  if (!namesArray_.empty()) namesArray_.erase(namesArray_.begin());
  namesArray_.insert(namesArray_.begin(), "Top Last Month");
  namesArray_.insert(namesArray_.begin(), "Top " + std::to_string(getPreviosYearName()));
  table_->setSeparatorColor(uikit::Color::whiteColor());
  auto self = std::static_pointer_cast<TableViewCell>(shared_from_this());
  table_->setDelegate(std::weak_ptr<uikit::TableViewDelegate>(self));
  table_->setDataSource(std::weak_ptr<uikit::TableViewDataSource>(self));
  table_->setScrollEnabled(false);
  table_->reloadData();
}

long TableViewCell::numberOfRowsInSection(uikit::TableView&, long) {
  return static_cast<long>(namesArray_.size());
}

std::shared_ptr<uikit::TableViewCell> TableViewCell::cellForRowAtIndexPath(
    uikit::TableView& tableView, const uikit::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<CategoryTableViewCell>(
      tableView.dequeueReusableCellWithIdentifier(CategoryTableViewCell::kReuseIdentifier, indexPath));
  cell->resetCell();
  const auto row = static_cast<std::size_t>(indexPath.row);
  // A row past the end of the image list or the names list keeps whatever resetCell left there.
  if (row < imagesArray().size()) cell->image()->setImage(uikit::Image::imageNamed(imagesArray()[row]));
  if (row < namesArray_.size()) cell->label()->setText(namesArray_[row]);
  cell->setAccessibilityIdentifier("menu.top." + std::to_string(indexPath.row));
  // The last row's separator gets a −50 left inset, so it starts 50 pt further left than the other
  // separators.
  if (row + 1 == namesArray_.size()) cell->setSeparatorInset({0, -50, 0, 0});
  return cell;
}

std::optional<double> TableViewCell::heightForRowAtIndexPath(uikit::TableView&, const uikit::IndexPath&) {
  return LeftMenuRootController::standardRowHeight();
}

void TableViewCell::didSelectRowAtIndexPath(uikit::TableView&, const uikit::IndexPath& indexPath) {
  // If no callback is set, a tap is ignored.
  if (returnBlock_) returnBlock_(indexPath.row);
}

}  // namespace tesvane
