#pragma once
#include <memory>
#include <string>

#include "platform/uikit/TableView.h"
#include "platform/uikit/ViewController.h"

namespace tesvane {

// The base of the side menu's pages: a table on the tab bar's shared frosted background.
class LeftMenuRootController : public uikit::ViewController {
 public:
  // `tableId` is the table's accessibility id.
  explicit LeftMenuRootController(std::string tableId = "");
  std::string className() const override { return "LeftMenuRootController"; }

  std::shared_ptr<uikit::TableView> table() const { return table_; }
  void setTable(std::shared_ptr<uikit::TableView> table) { table_ = std::move(table); }

  void loadView() override;
  void viewDidLoad() override;

  // The standard row height of the menu's tables: fixed on iPad, scaled to the screen on a phone.
  static double standardRowHeight();

 private:
  std::string tableId_;
  std::shared_ptr<uikit::TableView> table_;
};

}  // namespace tesvane
