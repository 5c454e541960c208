#pragma once
#include <memory>
#include <string>

#include "platform/uikit/Label.h"
#include "platform/uikit/Switch.h"
#include "platform/uikit/TableViewCell.h"

namespace tesvane {

// A settings row with a switch bound to one user-defaults key.
class SettingsTableViewCell : public uikit::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "settingsCell";

  SettingsTableViewCell();
  static std::shared_ptr<SettingsTableViewCell> create();
  std::string className() const override { return "SettingsTableViewCell"; }

  void awakeFromNib() override;
  // Binds the row: the switch shows the key's value.
  void setKey(const std::string& key);
  const std::string& key() const { return key_; }
  // The switch's action: stores its state under the key.
  void switchCahngeState();

  std::shared_ptr<uikit::Label> label() const { return label_; }
  std::shared_ptr<uikit::Switch> switchView() const { return switchView_; }

 private:
  std::shared_ptr<uikit::Label> label_;
  std::shared_ptr<uikit::Switch> switchView_;
  std::string key_;
};

}  // namespace tesvane
