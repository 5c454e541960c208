/*
 * A settings row that shows the image disk cache's size next to a bordered clear button; on a
 * phone its layout is scaled by screen width over 414 points. create builds the cell, wires the
 * button to clearChache and calls awakeFromNib, which sets the texts and calls update. update asks
 * the shared image cache for its size and, when the answer arrives, sets both the localized size
 * label and reportedSize_, the English text used for analytics. clearChache reports that size,
 * clears the disk cache and calls update again.
 */
#include "menu/CacheTableViewCell.h"

#include <cstdio>
#include <cstring>

#include "catalogue/DeviceGlobals.h"
#include "catalogue/FirebaseAnalyticsSender.h"
#include "menu/PickerTableViewCell.h"
#include "platform/foundation/Bundle.h"
#include "platform/imagecache/ImageCache.h"

namespace tesvane {

CacheTableViewCell::CacheTableViewCell()
    : uikit::TableViewCell(uikit::TableViewCellStyle::defaultStyle, kReuseIdentifier) {
  // On a 375-point-wide phone the scale is 375 / 414 ≈ 0.906, so the row is about 38.96 points
  // high; on an iPad all sizes stay at their base values.
  const double scale = isIPad() ? 1.0 : getScreenWidth() / 414;
  setFrame(uikit::Rect(0, 0, getScreenWidth(), 43 * scale));
  labelMain_ = std::make_shared<uikit::Label>(uikit::Rect(15 * scale, 0, 100 * scale, 43 * scale));
  labelSize_ = std::make_shared<uikit::Label>(uikit::Rect(115 * scale, 0, 70 * scale, 43 * scale));
  labelSize_->setAccessibilityIdentifier("settings.cacheSize");
  button_ = std::make_shared<uikit::Button>(uikit::Rect(185 * scale, 8 * scale, 55 * scale, 27 * scale));
  button_->setAccessibilityIdentifier("settings.clearCache");
  button_->setTitleColor(uikit::Color::blackColor(), uikit::ControlState::normal);
  for (const std::shared_ptr<uikit::View>& v :
       std::initializer_list<std::shared_ptr<uikit::View>>{labelMain_, labelSize_, button_}) {
    contentView()->addSubview(v);
  }
}

std::shared_ptr<CacheTableViewCell> CacheTableViewCell::create() {
  auto cell = std::make_shared<CacheTableViewCell>();
  // The target needs the cell's shared pointer, which exists only after make_shared returns, so
  // the wiring happens here rather than in the constructor.
  cell->button_->addTarget(cell, &CacheTableViewCell::clearChache, uikit::ControlEvents::touchUpInside);
  cell->awakeFromNib();
  return cell;
}

namespace {

constexpr const char* kSizeFormat = "%.02f GB";
constexpr const char* kSizeNumber = "%.02f";

}  // namespace

std::string CacheTableViewCell::sizeText(std::uint64_t bytes) {
  // 1073741824 is 2^30, so "GB" here means binary gigabytes; 1610612736 bytes become 1.5 and then
  // "1.50 GB". The float keeps only about seven significant digits.
  const float gigabytes = static_cast<float>(bytes) / 1073741824.0f;
  char text[64];
  std::snprintf(text, sizeof text, "%.02f GB", static_cast<double>(gigabytes));
  return text;
}

std::string CacheTableViewCell::shownSizeText(std::uint64_t bytes) {
  const std::string english = sizeText(bytes);
  // The English format string is itself the localization key.
  std::string format = foundation::Bundle::main().localizedString(kSizeFormat);
  const auto at = format.find(kSizeNumber);
  // A translation that lost its number shows the English text rather than no size.
  if (at == std::string::npos) return english;
  // Only the number part of the English text (up to its first space) goes into the translated
  // format; for example, "%.02f Go" with 1.5 GB gives "1.50 Go", always with a dot as the decimal
  // separator.
  return format.replace(at, std::strlen(kSizeNumber), english.substr(0, english.find(' ')));
}

void CacheTableViewCell::awakeFromNib() {
  uikit::TableViewCell::awakeFromNib();
  update();
  const auto& bundle = foundation::Bundle::main();
  labelMain_->setText(bundle.localizedString("Clear cache", ""));
  button_->setTitle(bundle.localizedString("CLEAR", ""), uikit::ControlState::normal);
}

void CacheTableViewCell::update() {
  auto layer = button_->layer();
  layer->setCornerRadius(3);
  layer->setBorderWidth(1);
  // The border takes the normal title color, black from the constructor, so the border and the
  // title match.
  layer->setBorderColor(button_->titleColorForState(uikit::ControlState::normal));
  // Held weakly, so a cell released before the cache answers is neither kept alive nor touched.
  std::weak_ptr<CacheTableViewCell> weak = self<CacheTableViewCell>();
  imagecache::ImageCache::sharedImageCache().calculateSizeWithCompletion(
      [weak](std::uint64_t, std::uint64_t total) {
        auto self = weak.lock();
        if (!self) return;
        self->labelSize_->setText(shownSizeText(total));
        // reportedSize_ stays empty until the first size answer arrives, so a clear before then
        // reports the analytics value of an empty string.
        self->reportedSize_ = sizeText(total);
      });
}

void CacheTableViewCell::clearChache() {
  FirebaseAnalyticsSender::cache_cleaned(
      foundation::Value(PickerTableViewCell::analyticsValue(reportedSize_)));
  std::weak_ptr<CacheTableViewCell> weak = self<CacheTableViewCell>();
  imagecache::ImageCache::sharedImageCache().clearDiskWithCompletion([weak] {
    // A new size is read after clearing, so the label shows what is left on disk.
    if (auto self = weak.lock()) self->update();
  });
}

}  // namespace tesvane
