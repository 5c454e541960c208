#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/TableView.h"
#include "platform/uikit/TableViewCell.h"

namespace tesvane {

// The top-lists row of the categories page: a fixed inner table of ten choices (last year, last month and
// the eight regions) that reports the chosen inner row through `returnBlock`.
class TableViewCell : public uikit::TableViewCell,
                      public uikit::TableViewDataSource,
                      public uikit::TableViewDelegate {
 public:
  static constexpr const char* kReuseIdentifier = "TableViewCell";

  TableViewCell();
  static std::shared_ptr<TableViewCell> create();
  std::string className() const override { return "TableViewCell"; }

  void awakeFromNib() override;
  // The current calendar year minus one.
  static long getPreviosYearName();

  std::shared_ptr<uikit::TableView> table() const { return table_; }
  const std::vector<std::string>& namesArray() const { return namesArray_; }
  static const std::vector<std::string>& imagesArray();
  void setReturnBlock(std::function<void(long)> block) { returnBlock_ = std::move(block); }

  long numberOfRowsInSection(uikit::TableView& tableView, long section) override;
  std::shared_ptr<uikit::TableViewCell> cellForRowAtIndexPath(uikit::TableView& tableView,
                                                              const uikit::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(uikit::TableView& tableView,
                                                const uikit::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(uikit::TableView& tableView, const uikit::IndexPath& indexPath) override;

 private:
  std::shared_ptr<uikit::TableView> table_;
  std::vector<std::string> namesArray_;
  std::function<void(long)> returnBlock_;
};

}  // namespace tesvane
