/*
 * Declares a reusable collection cell view that owns three optional subviews (content, background
 * and selected background), a reuse identifier and selection and highlight flags. The content view
 * is created on first access, and the two background setters replace any earlier view. The
 * selection and highlight flags are plain fields that layoutSubviews reads to decide whether the
 * selected background shows.
 */
#pragma once
#include <memory>
#include <string>

#include "platform/uikit/View.h"

namespace uikit {

// A cell of a collection view: content goes into contentView. Cells are reused: prepareForReuse runs
// before a pooled cell is handed out again.
class CollectionViewCell : public View {
 public:
  explicit CollectionViewCell(const Rect& frame = Rect()) : View(frame) {}
  std::string className() const override { return "CollectionViewCell"; }

  std::shared_ptr<View> contentView();
  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  void setReuseIdentifier(std::string id) { reuseIdentifier_ = std::move(id); }
  // Empty in the base class; a subclass overrides it to clear per-item state.
  virtual void prepareForReuse() {}
  bool isSelected() const { return selected_; }
  // Virtual so a subclass can react; the base only stores the flag and does not relayout.
  virtual void setSelected(bool s) { selected_ = s; }
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool h) { highlighted_ = h; }
  std::shared_ptr<View> backgroundView() const { return backgroundView_; }
  void setBackgroundView(const std::shared_ptr<View>& v);
  std::shared_ptr<View> selectedBackgroundView() const { return selectedBackgroundView_; }
  void setSelectedBackgroundView(const std::shared_ptr<View>& v);

  void layoutSubviews() override;

 private:
  std::shared_ptr<View> contentView_;
  std::shared_ptr<View> backgroundView_;
  std::shared_ptr<View> selectedBackgroundView_;
  std::string reuseIdentifier_;
  bool selected_ = false;
  bool highlighted_ = false;
};

}  // namespace uikit
