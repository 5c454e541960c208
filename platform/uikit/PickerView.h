#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/View.h"

namespace uikit {

class PickerView;

class PickerViewDataSource {
 public:
  virtual ~PickerViewDataSource() = default;
  virtual long numberOfComponentsInPickerView(PickerView&) = 0;
  virtual long numberOfRowsInComponent(PickerView&, long component) = 0;
};

// Every call optional.
class PickerViewDelegate {
 public:
  virtual ~PickerViewDelegate() = default;
  virtual std::optional<std::string> titleForRow(PickerView&, long /*row*/, long /*component*/) {
    return std::nullopt;
  }
  virtual std::shared_ptr<View> viewForRow(PickerView&, long /*row*/, long /*component*/,
                                           const std::shared_ptr<View>& /*reusing*/) {
    return nullptr;
  }
  virtual std::optional<double> rowHeightForComponent(PickerView&, long) { return std::nullopt; }
  virtual void didSelectRow(PickerView&, long /*row*/, long /*component*/) {}
};

// Spinning wheels of rows. The selected row of each component shows (its view or its title).
class PickerView : public View {
 public:
  explicit PickerView(const Rect& frame = Rect()) : View(frame) {}
  std::string className() const override { return "PickerView"; }

  std::shared_ptr<PickerViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(const std::weak_ptr<PickerViewDataSource>& d);
  std::shared_ptr<PickerViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<PickerViewDelegate>& d);

  long numberOfComponents() const;
  long numberOfRowsInComponent(long component) const;
  // Rows out of range are ignored.
  void selectRow(long row, long component, bool animated);
  // -1 when nothing is selected.
  long selectedRowInComponent(long component) const;
  void reloadAllComponents();
  void reloadComponent(long component);
  // The view shown for a row (only for the selected rows).
  std::shared_ptr<View> viewForRow(long row, long component) const;

  // Test hook: the user spins component to `row` (selects it and tells the delegate).
  bool userSelect(long row, long component = 0);

  std::vector<std::string> dumpExtras() const override;
  // Each shown row follows the picker's width.
  void layoutSubviews() override;

 private:
  void refresh(long component);
  void placeRowView(long component);
  std::weak_ptr<PickerViewDataSource> dataSource_;
  std::weak_ptr<PickerViewDelegate> delegate_;
  std::vector<long> selected_;
  std::vector<std::shared_ptr<View>> rowViews_;
};

}  // namespace uikit
