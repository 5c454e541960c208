/*
 * Shows only the selected row of each component, as one subview per column in equal-width columns.
 * Counts come from the weakly held data source; a missing source gives zero and negative counts
 * read as zero. Row views, titles and heights come from the weakly held delegate. selected_ and
 * rowViews_ hold one entry per component; reloadAllComponents sizes both, and refresh settles one
 * column's selection and view. Only userSelect tells the delegate about a selection.
 */
#include "platform/uikit/PickerView.h"

#include <algorithm>

#include "platform/uikit/Label.h"

namespace uikit {

void PickerView::setDataSource(const std::weak_ptr<PickerViewDataSource>& d) {
  dataSource_ = d;
  reloadAllComponents();
}

void PickerView::setDelegate(const std::weak_ptr<PickerViewDelegate>& d) {
  delegate_ = d;
  reloadAllComponents();
}

long PickerView::numberOfComponents() const {
  auto ds = dataSource_.lock();
  // const_cast because the data source takes a non-const picker.
  return ds ? std::max(0L, ds->numberOfComponentsInPickerView(const_cast<PickerView&>(*this))) : 0;
}

long PickerView::numberOfRowsInComponent(long component) const {
  auto ds = dataSource_.lock();
  if (!ds || component < 0 || component >= numberOfComponents()) return 0;
  return std::max(0L, ds->numberOfRowsInComponent(const_cast<PickerView&>(*this), component));
}

void PickerView::reloadAllComponents() {
  long n = numberOfComponents();
  // Existing columns keep their selection and new ones start at 0; refresh then corrects any that
  // are out of range.
  selected_.resize(std::size_t(n), 0);
  for (auto& v : rowViews_) {
    if (v) v->removeFromSuperview();
  }
  // Every old view is removed and each slot emptied, so each column is rebuilt from scratch.
  rowViews_.assign(std::size_t(n), nullptr);
  for (long c = 0; c < n; ++c) refresh(c);
}

void PickerView::reloadComponent(long component) {
  if (component >= 0 && component < long(selected_.size())) refresh(component);
}

void PickerView::refresh(long c) {
  auto idx = std::size_t(c);
  long rows = numberOfRowsInComponent(c);
  if (rows == 0) {
    // An empty component selects −1, which selectedRowInComponent reports, and it shows no view.
    selected_[idx] = -1;
  } else if (selected_[idx] < 0 || selected_[idx] >= rows) {
    selected_[idx] = 0;
  }
  auto old = rowViews_[idx];
  std::shared_ptr<View> shown;
  if (selected_[idx] >= 0) {
    auto d = delegate_.lock();
    // The old view is offered for reuse; returning it unchanged keeps it in place.
    if (d) shown = d->viewForRow(*this, selected_[idx], c, old);
    if (!shown && d) {
      // Falls back to a centred label with the row's title; with neither a view nor a title the
      // column stays empty.
      if (auto title = d->titleForRow(*this, selected_[idx], c)) {
        auto label = std::make_shared<Label>();
        label->setText(*title);
        label->setTextAlignment(TextAlignment::center);
        shown = label;
      }
    }
  }
  if (old && old != shown) old->removeFromSuperview();
  rowViews_[idx] = shown;
  if (shown) {
    placeRowView(c);
    if (shown->superview().get() != this) addSubview(shown);
  }
}

void PickerView::placeRowView(long c) {
  const auto& shown = rowViews_[std::size_t(c)];
  if (!shown) return;
  long n = std::max(1L, long(rowViews_.size()));
  double w = bounds().width() / double(n);
  double h = 32;
  if (auto d = delegate_.lock()) h = d->rowHeightForComponent(*this, c).value_or(h);
  // Bounds 300 × 216 with 3 columns and the default 32 pt height: column 2 is placed at (200, 92),
  // 100 × 32.
  shown->setFrame(Rect(w * double(c), (bounds().height() - h) / 2, w, h));
}

void PickerView::layoutSubviews() {
  View::layoutSubviews();
  for (long c = 0; c < long(rowViews_.size()); ++c) placeRowView(c);
}

void PickerView::selectRow(long row, long component, bool) {
  if (component < 0 || component >= long(selected_.size())) return;
  // Out-of-range rows or components are ignored silently.
  if (row < 0 || row >= numberOfRowsInComponent(component)) return;
  selected_[std::size_t(component)] = row;
  refresh(component);
}

long PickerView::selectedRowInComponent(long component) const {
  if (component < 0 || component >= long(selected_.size())) return -1;
  return selected_[std::size_t(component)];
}

std::shared_ptr<View> PickerView::viewForRow(long row, long component) const {
  // Only the selected row has a view; any other row returns nullptr.
  if (selectedRowInComponent(component) != row) return nullptr;
  return rowViews_[std::size_t(component)];
}

bool PickerView::userSelect(long row, long component) {
  if (component < 0 || component >= long(selected_.size())) return false;
  if (row < 0 || row >= numberOfRowsInComponent(component)) return false;
  // A strong reference keeps the picker alive through the delegate callback, even if the delegate
  // drops the last other owner.
  auto keep = self<PickerView>();
  selectRow(row, component, true);
  if (auto d = delegate_.lock()) d->didSelectRow(*this, row, component);
  return true;
}

std::vector<std::string> PickerView::dumpExtras() const {
  std::string rows;
  // For example "selected=2,-1,0".
  for (std::size_t i = 0; i < selected_.size(); ++i) rows += (i ? "," : "") + std::to_string(selected_[i]);
  return {"selected=" + rows};
}

}  // namespace uikit
