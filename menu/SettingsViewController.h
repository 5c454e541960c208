#pragma once
#include <memory>
#include <string>

#include "menu/LeftMenuRootController.h"

namespace tesvane {

// The settings page: the cache limit with its picker, the cache row, and the switches.
class SettingsViewController : public LeftMenuRootController,
                               public uikit::TableViewDataSource,
                               public uikit::TableViewDelegate {
 public:
  static constexpr double kPickerRowHeight = 150;

  SettingsViewController();
  std::string className() const override { return "SettingsViewController"; }

  void viewDidLoad() override;
  // The Memory management switch's second action: the trim timer follows, the picker row opens or shuts.
  void switchRunAnimate();

  long numberOfSectionsInTableView(uikit::TableView&) override { return 5; }
  long numberOfRowsInSection(uikit::TableView& tableView, long section) override;
  std::shared_ptr<uikit::TableViewCell> cellForRowAtIndexPath(uikit::TableView& tableView,
                                                              const uikit::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(uikit::TableView& tableView,
                                                const uikit::IndexPath& indexPath) override;
};

}  // namespace tesvane
