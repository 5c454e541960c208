/*
 * Declares the Visit us row's label and its four buttons, stored in the order facebook, instagram,
 * twitter, mail.
 */
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableViewCell.h"

namespace tesvane {

// The "Visit us" row: the social page buttons and the support mail button.
class VisitUsTableViewCell : public uikit::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "visitUsCell";

  VisitUsTableViewCell();
  std::string className() const override { return "VisitUsTableViewCell"; }

  std::shared_ptr<uikit::Label> label() const { return label_; }
  // Each accessor returns a fixed slot of buttons_, matching the order the constructor fills. The
  // shared handle lets a caller add targets to the button or change it directly.
  std::shared_ptr<uikit::Button> facebookButton() const { return buttons_[0]; }
  std::shared_ptr<uikit::Button> instagramButton() const { return buttons_[1]; }
  std::shared_ptr<uikit::Button> twitterButton() const { return buttons_[2]; }
  std::shared_ptr<uikit::Button> mailButton() const { return buttons_[3]; }

 private:
  std::shared_ptr<uikit::Label> label_;
  std::shared_ptr<uikit::Button> buttons_[4];
};

}  // namespace tesvane
