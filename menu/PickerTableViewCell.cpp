/*
 * Runs the cache-limit picker row: five choices whose titles come from getArray and whose sizes in
 * MiB come from kCacheSizes at the same index. awakeFromNib makes the cell the picker's data
 * source and delegate and selects the stored row; a choice stores row + 1, logs an analytics event
 * and saves the matching limit through savePickerState.
 */
#include "menu/PickerTableViewCell.h"

#include <algorithm>
#include <cctype>

#include "catalogue/DataParseSingleton.h"
#include "catalogue/DeviceGlobals.h"
#include "catalogue/FirebaseAnalyticsSender.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/Label.h"

namespace tesvane {

namespace {

// Holds the chosen row plus one, so a stored 0 never stands for the first row.
constexpr const char* kLastPickerSize = "kLastPickerSize";
constexpr const char* kCurrentCacheSize = "kCurrentCacheSize";
// Same order as the titles in getArray; the last 0 is the "Unlimited" row.
constexpr std::int64_t kCacheSizes[] = {250, 500, 1000, 3000, 0};

}  // namespace

std::string PickerTableViewCell::analyticsValue(std::string text) {
  std::replace(text.begin(), text.end(), ' ', '_');
  // Example: "250 MB" becomes "250_mb".
  for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

PickerTableViewCell::PickerTableViewCell()
    : uikit::TableViewCell(uikit::TableViewCellStyle::defaultStyle, kReuseIdentifier) {
  // 150 points high with clipping, so nothing draws outside the row's bounds.
  setFrame(uikit::Rect(0, 0, getScreenWidth(), 150));
  setClipsToBounds(true);
  picker_ = std::make_shared<uikit::PickerView>(uikit::Rect(0, 0, getScreenWidth(), 150));
  picker_->setAccessibilityIdentifier("settings.cacheLimit");
  // The row is as wide as the menu, not the screen.
  picker_->setAutoresizingMask(uikit::Autoresizing::flexibleWidth);
  contentView()->addSubview(picker_);
}

std::shared_ptr<PickerTableViewCell> PickerTableViewCell::create() {
  auto cell = std::make_shared<PickerTableViewCell>();
  // awakeFromNib calls shared_from_this, so it may run only once the cell is owned by a
  // shared_ptr, as here.
  cell->awakeFromNib();
  return cell;
}

const std::vector<std::string>& PickerTableViewCell::getArray() {
  static const std::vector<std::string> titles = {"250 MB", "500 MB", "1 GB", "3 GB", "Unlimited"};
  return titles;
}

std::int64_t PickerTableViewCell::cacheSizeForRow(long row) {
  // Rows outside 0 to 4 give 0, no limit; row 2 gives 1000.
  if (row < 0 || static_cast<std::size_t>(row) >= std::size(kCacheSizes)) return 0;
  return kCacheSizes[row];
}

void PickerTableViewCell::awakeFromNib() {
  uikit::TableViewCell::awakeFromNib();
  auto self = std::static_pointer_cast<PickerTableViewCell>(shared_from_this());
  picker_->setDelegate(std::weak_ptr<uikit::PickerViewDelegate>(self));
  picker_->setDataSource(std::weak_ptr<uikit::PickerViewDataSource>(self));
  const auto last = static_cast<long>(getArray().size()) - 1;
  const std::int64_t stored = foundation::UserDefaults::standard().integerForKey(kLastPickerSize);
  // A stored row out of range (an older build, a damaged store) shows "Unlimited", which is what the cache
  // limit of such a row means.
  const long row = stored >= 1 && stored <= last + 1 ? static_cast<long>(stored - 1) : last;
  picker_->selectRow(row, 0, false);
}

long PickerTableViewCell::numberOfRowsInComponent(uikit::PickerView&, long) {
  return static_cast<long>(getArray().size());
}

std::optional<std::string> PickerTableViewCell::titleForRow(uikit::PickerView&, long row, long) {
  if (row < 0 || static_cast<std::size_t>(row) >= getArray().size()) return std::nullopt;
  return getArray()[static_cast<std::size_t>(row)];
}

std::shared_ptr<uikit::View> PickerTableViewCell::viewForRow(uikit::PickerView& picker, long row,
                                                             long component,
                                                             const std::shared_ptr<uikit::View>& reusing) {
  // A reused view that is a label is refilled; anything else is replaced with a new centred label.
  auto label = std::dynamic_pointer_cast<uikit::Label>(reusing);
  if (!label) {
    label = std::make_shared<uikit::Label>(uikit::Rect(0, 0, getScreenWidth(), 30));
    label->setTextAlignment(uikit::TextAlignment::center);
    label->setNumberOfLines(1);
    const double size = isIPad() ? 17 : getScreenWidth() / 414 * 18;
    label->setFont(
        uikit::Font::fontWithName("Helvetica", size).value_or(uikit::Font::systemFontOfSize(size)));
  }
  // A row with no title shows empty text.
  label->setText(titleForRow(picker, row, component).value_or(""));
  return label;
}

void PickerTableViewCell::didSelectRow(uikit::PickerView& picker, long row, long component) {
  const std::string title = titleForRow(picker, row, component).value_or("");
  foundation::print("picker selected " + title);
  auto& defaults = foundation::UserDefaults::standard();
  // Stores row + 1, the form awakeFromNib reads back.
  defaults.setInteger(row + 1, kLastPickerSize);
  defaults.synchronize();
  // The event carries the title in analytics form, e.g. "Unlimited" as "unlimited".
  FirebaseAnalyticsSender::memory_changed(foundation::Value(analyticsValue(title)));
  savePickerState(row);
}

void PickerTableViewCell::savePickerState(long row) {
  auto& defaults = foundation::UserDefaults::standard();
  // The limit is written and synchronized before the catalogue's startTimer is called.
  defaults.setInteger(cacheSizeForRow(row), kCurrentCacheSize);
  defaults.synchronize();
  DataParseSingleton::sharedManager()->startTimer();
}

}  // namespace tesvane
