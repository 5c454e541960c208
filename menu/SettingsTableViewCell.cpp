/*
 * Builds a settings row whose switch mirrors one boolean in the standard user defaults. create()
 * wires the switch to switchCahngeState and shrinks it. setKey reads the stored value into the
 * switch, and each toggle writes it back and synchronizes. Set the label's text before calling
 * setKey, because setKey sizes the label to its current text.
 */
#include "menu/SettingsTableViewCell.h"

#include "catalogue/DeviceGlobals.h"
#include "catalogue/FirebaseAnalyticsSender.h"
#include "platform/foundation/UserDefaults.h"

namespace tesvane {

namespace {
constexpr double kTitleGap = 8;
constexpr double kTitleMinimumScale = 0.5;
}  // namespace

SettingsTableViewCell::SettingsTableViewCell()
    : uikit::TableViewCell(uikit::TableViewCellStyle::defaultStyle, kReuseIdentifier) {
  // On phones, sizes follow the screen width. A 375-pt screen gives 375/414 ≈ 0.906, so the row is
  // about 39 pt tall.
  const double scale = isIPad() ? 1.0 : getScreenWidth() / 414;
  setFrame(uikit::Rect(0, 0, getScreenWidth(), 43 * scale));
  label_ = std::make_shared<uikit::Label>(uikit::Rect(15 * scale, 0, 170 * scale, 43 * scale));
  switchView_ = std::make_shared<uikit::Switch>(uikit::Rect(185 * scale, 6 * scale, 51, 31));
  contentView()->addSubview(label_);
  contentView()->addSubview(switchView_);
}

std::shared_ptr<SettingsTableViewCell> SettingsTableViewCell::create() {
  auto cell = std::make_shared<SettingsTableViewCell>();
  // The target is added here rather than in the constructor because the cell must already be held
  // by a shared_ptr before it can be passed as the target.
  cell->switchView_->addTarget(cell, &SettingsTableViewCell::switchCahngeState,
                               uikit::ControlEvents::valueChanged);
  cell->awakeFromNib();
  return cell;
}

void SettingsTableViewCell::awakeFromNib() {
  uikit::TableViewCell::awakeFromNib();
  const double scale = isIPad() ? 0.7 : getScreenWidth() / 414 * 0.7;
  switchView_->setTransform(uikit::AffineTransform::makeScale(scale, scale));
}

void SettingsTableViewCell::setKey(const std::string& key) {
  label_->sizeToFit();
  // A title longer than the room before the switch shrinks rather than running under it.
  auto frame = label_->frame();
  // Example: a label at x 15 and a switch frame at x 185 leave 162 pt. A title sized to 200 is cut
  // to 162, and its font may shrink to half.
  const double room = switchView_->frame().origin.x - kTitleGap - frame.origin.x;
  if (frame.size.width > room) {
    frame.size.width = room;
    label_->setFrame(frame);
    label_->setAdjustsFontSizeToFitWidth(true);
    label_->setMinimumScaleFactor(kTitleMinimumScale);
  }
  key_ = key;
  switchView_->setOn(foundation::UserDefaults::standard().boolForKey(key), false);
}

void SettingsTableViewCell::switchCahngeState() {
  // A cell that has no key yet stores nothing.
  if (key_.empty()) return;
  const bool on = switchView_->isOn();
  if (key_ == "kSaveToICloud") FirebaseAnalyticsSender::icloud_changed(on);
  auto& defaults = foundation::UserDefaults::standard();
  defaults.setBool(on, key_);
  defaults.synchronize();
}

}  // namespace tesvane
