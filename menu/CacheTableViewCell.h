#pragma once
#include <memory>
#include <string>

#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableViewCell.h"

namespace tesvane {

// The settings row that shows the image disk cache's size and clears it.
class CacheTableViewCell : public uikit::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "cacheCell";

  CacheTableViewCell();
  static std::shared_ptr<CacheTableViewCell> create();
  std::string className() const override { return "CacheTableViewCell"; }

  void awakeFromNib() override;
  // Asks the cache for its size; the text follows on main.
  void update();
  void clearChache();
  // "%.02f GB" of a byte count (divided in single precision), as analytics reports it.
  static std::string sizeText(std::uint64_t bytes);
  // The same in the device's language, as the row shows it.
  static std::string shownSizeText(std::uint64_t bytes);

  std::shared_ptr<uikit::Label> labelMain() const { return labelMain_; }
  std::shared_ptr<uikit::Label> labelSize() const { return labelSize_; }
  std::shared_ptr<uikit::Button> button() const { return button_; }

 private:
  std::shared_ptr<uikit::Label> labelMain_;
  std::shared_ptr<uikit::Label> labelSize_;
  std::shared_ptr<uikit::Button> button_;
  // What analytics hears of the size on screen: the same words on every device.
  std::string reportedSize_;
};

}  // namespace tesvane
