/*
 * Lays out the Visit us row: a label, then four 40-pt icon buttons in one line. Each button's
 * image and accessibility identifier come from its name.
 */
#include "menu/VisitUsTableViewCell.h"

#include "catalogue/DeviceGlobals.h"
#include "platform/uikit/Image.h"

namespace tesvane {

VisitUsTableViewCell::VisitUsTableViewCell()
    : uikit::TableViewCell(uikit::TableViewCellStyle::defaultStyle, kReuseIdentifier) {
  const double width = getScreenWidth();
  setFrame(uikit::Rect(0, 0, width, 100));
  label_ = std::make_shared<uikit::Label>(uikit::Rect(15, 8, 200, 30));
  contentView()->addSubview(label_);
  const char* names[] = {"facebook", "instagram", "twitter", "mail"};
  for (std::size_t i = 0; i < std::size(buttons_); ++i) {
    // The buttons step 55 pt apart starting at x 15, so they sit at 15, 70, 125 and 180.
    buttons_[i] =
        std::make_shared<uikit::Button>(uikit::Rect(15 + 55.0 * static_cast<double>(i), 48, 40, 40));
    buttons_[i]->setImage(uikit::Image::imageNamed(std::string(names[i]) + ".png"),
                          uikit::ControlState::normal);
    buttons_[i]->setAccessibilityIdentifier(std::string("info.") + names[i]);
    contentView()->addSubview(buttons_[i]);
  }
}

}  // namespace tesvane
