#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableViewCell.h"

namespace tesvane {

// A row of the categories page: icon, title, a "new" badge and, on the Popular row, the arrow that opens
// the top lists.
class CategoryTableViewCell : public uikit::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "categoryCell";

  CategoryTableViewCell();
  // A cell as its interface file makes it (awoken).
  static std::shared_ptr<CategoryTableViewCell> create();
  std::string className() const override { return "CategoryTableViewCell"; }

  void awakeFromNib() override;
  // Back to the empty state before the page fills the row.
  void resetCell();
  // The arrow turns half round; the block runs when the turn is done.
  void click();

  std::shared_ptr<uikit::ImageView> image() const { return image_; }
  std::shared_ptr<uikit::Label> label() const { return label_; }
  std::shared_ptr<uikit::ImageView> arrowImageView() const { return arrowImageView_; }
  std::shared_ptr<uikit::Button> button() const { return button_; }
  std::shared_ptr<uikit::ImageView> imageViewNew() const { return imageViewNew_; }
  void setResponseBlock(std::function<void()> block) { responseBlock_ = std::move(block); }

  // The left separator inset of a menu row (also used by the inner rows of the top lists).
  static double separatorLeftInset(const uikit::Label& label);

 private:
  std::shared_ptr<uikit::ImageView> image_;
  std::shared_ptr<uikit::Label> label_;
  std::shared_ptr<uikit::ImageView> arrowImageView_;
  std::shared_ptr<uikit::Button> button_;
  std::shared_ptr<uikit::ImageView> imageViewNew_;
  std::function<void()> responseBlock_;
};

}  // namespace tesvane
