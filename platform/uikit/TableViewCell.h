/*
 * Declares a table row view with lazily made text, detail and image subviews and optional
 * accessory and background views. Its selected and highlighted flags decide whether the selected
 * background shows. Its reuse identifier decides which of the table's pools it returns to.
 */
#pragma once
#include <memory>
#include <string>

#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/View.h"

namespace uikit {

enum class TableViewCellStyle { defaultStyle, value1, value2, subtitle };
enum class TableViewCellAccessoryType {
  none,
  disclosureIndicator,
  detailDisclosureButton,
  checkmark,
  detailButton
};
enum class TableViewCellSelectionStyle { none, blue, gray, defaultStyle };

// A row of a table. Pooled cells are handed out again as they are (prepareForReuse does nothing by
// default), so a cell keeps whatever its last configuration set.
class TableViewCell : public View {
 public:
  explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::defaultStyle,
                         std::string reuseIdentifier = "");
  std::string className() const override { return "TableViewCell"; }

  std::shared_ptr<View> contentView();
  std::shared_ptr<Label> textLabel();
  std::shared_ptr<Label> detailTextLabel();
  std::shared_ptr<ImageView> imageView();
  TableViewCellStyle style() const { return style_; }
  // Set by the table's dequeue; enqueue files the cell under it.
  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  void setReuseIdentifier(std::string id) { reuseIdentifier_ = std::move(id); }
  // Called by dequeue when a pooled cell is handed out again.
  virtual void prepareForReuse() {}

  bool isSelected() const { return selected_; }
  // The base records the flag and asks for layout.
  virtual void setSelected(bool selected, bool animated = false);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted, bool animated = false);
  TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
  void setAccessoryType(TableViewCellAccessoryType t);
  std::shared_ptr<View> accessoryView() const { return accessoryView_; }
  void setAccessoryView(const std::shared_ptr<View>& v);
  TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
  void setSelectionStyle(TableViewCellSelectionStyle s) { selectionStyle_ = s; }
  std::shared_ptr<View> backgroundView() const { return backgroundView_; }
  void setBackgroundView(const std::shared_ptr<View>& v);
  std::shared_ptr<View> selectedBackgroundView() const { return selectedBackgroundView_; }
  void setSelectedBackgroundView(const std::shared_ptr<View>& v);
  EdgeInsets separatorInset() const { return separatorInset_; }
  void setSeparatorInset(EdgeInsets e) { separatorInset_ = e; }

  void layoutSubviews() override;
  std::vector<std::string> dumpExtras() const override;

 private:
  TableViewCellStyle style_;
  std::string reuseIdentifier_;
  // Null until contentView() or one of the label or image getters runs.
  std::shared_ptr<View> contentView_;
  std::shared_ptr<Label> textLabel_;
  std::shared_ptr<Label> detailTextLabel_;
  std::shared_ptr<ImageView> imageView_;
  std::shared_ptr<View> accessoryView_;
  std::shared_ptr<View> backgroundView_;
  std::shared_ptr<View> selectedBackgroundView_;
  TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::none;
  TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::defaultStyle;
  EdgeInsets separatorInset_{0, 15, 0, 0};
  bool selected_ = false;
  bool highlighted_ = false;
};

}  // namespace uikit
