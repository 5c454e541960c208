#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/PickerView.h"
#include "platform/uikit/TableViewCell.h"

namespace tesvane {

// The settings row that picks the image cache's size limit.
class PickerTableViewCell : public uikit::TableViewCell,
                            public uikit::PickerViewDataSource,
                            public uikit::PickerViewDelegate {
 public:
  static constexpr const char* kReuseIdentifier = "pickerCell";

  PickerTableViewCell();
  static std::shared_ptr<PickerTableViewCell> create();
  std::string className() const override { return "PickerTableViewCell"; }

  void awakeFromNib() override;
  static const std::vector<std::string>& getArray();
  // The limit of picker row `row` in MiB (0: no limit); a row past the choices means no limit.
  static std::int64_t cacheSizeForRow(long row);
  void savePickerState(long row);
  // A text as the analytics events carry it: blanks as "_", lower case ("1 GB" -> "1_gb").
  static std::string analyticsValue(std::string text);

  std::shared_ptr<uikit::PickerView> picker() const { return picker_; }

  long numberOfComponentsInPickerView(uikit::PickerView&) override { return 1; }
  long numberOfRowsInComponent(uikit::PickerView&, long) override;
  std::shared_ptr<uikit::View> viewForRow(uikit::PickerView&, long row, long component,
                                          const std::shared_ptr<uikit::View>& reusing) override;
  std::optional<std::string> titleForRow(uikit::PickerView&, long row, long component) override;
  void didSelectRow(uikit::PickerView&, long row, long component) override;

 private:
  std::shared_ptr<uikit::PickerView> picker_;
};

}  // namespace tesvane
