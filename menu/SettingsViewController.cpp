/*
 * Drives the five-section settings table. Section 0 holds the Memory management switch and the
 * picker row below it. Section 1 holds the cache row, and sections 2 to 4 hold one switch each, as
 * listed in kSwitchRows. Row heights are read from the stored defaults. So after a toggle,
 * switchRunAnimate makes the table re-ask the heights, and the picker opens or shuts with
 * animation. The section-3 row stays in the table but has zero height.
 */
#include "menu/SettingsViewController.h"

#include "catalogue/DataParseSingleton.h"
#include "catalogue/DefaultsKeys.h"
#include "menu/CacheTableViewCell.h"
#include "menu/PickerTableViewCell.h"
#include "menu/SettingsTableViewCell.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"

namespace tesvane {

namespace {

constexpr double kPickerAnimationSeconds = 0.2;

// Describes one row-0 switch cell: its section, its title before localization, its defaults key
// and its UI-test identifier.
struct SwitchRow {
  long section;
  const char* title;
  const char* key;
  const char* accessibilityId;
};

constexpr SwitchRow kSwitchRows[] = {
    {0, "Memory management", "kMemoryManagement", "settings.memoryManagement"},
    {2, "Auto hide the counter", "kAutoHideTheCounter", "settings.autoHideCounter"},
    {3, "Sync with watch", "kSyncWithWatch", "settings.syncWithWatch"},
    {4, "Save data to iCloud", "kSaveToICloud", "settings.saveToICloud"},
};

// Only row 0 of a section listed in kSwitchRows is a switch row. Section 0 row 1 and section 1 row
// 0 both give null, so they fall through to the picker cell and the cache cell.
const SwitchRow* switchRowAt(const uikit::IndexPath& indexPath) {
  if (indexPath.row != 0) return nullptr;
  for (const auto& row : kSwitchRows) {
    if (row.section == indexPath.section) return &row;
  }
  return nullptr;
}

// Zeroes the separator inset and the layout margins, and stops inheriting the table's margins, so
// separators run from edge to edge.
void plainRow(uikit::TableViewCell& cell) {
  cell.setPreservesSuperviewLayoutMargins(false);
  cell.setSeparatorInset({0, 0, 0, 0});
  cell.setLayoutMargins({0, 0, 0, 0});
}

}  // namespace

SettingsViewController::SettingsViewController() : LeftMenuRootController("menu.settings") {}

void SettingsViewController::viewDidLoad() {
  LeftMenuRootController::viewDidLoad();
  auto tableView = table();
  tableView->registerClass([] { return SettingsTableViewCell::create(); },
                           SettingsTableViewCell::kReuseIdentifier);
  tableView->registerClass([] { return PickerTableViewCell::create(); },
                           PickerTableViewCell::kReuseIdentifier);
  tableView->registerClass([] { return CacheTableViewCell::create(); }, CacheTableViewCell::kReuseIdentifier);
  // The delegate and data source are held as weak pointers, so the table does not keep the
  // controller alive.
  auto self = this->self<SettingsViewController>();
  tableView->setDelegate(std::weak_ptr<uikit::TableViewDelegate>(self));
  tableView->setDataSource(std::weak_ptr<uikit::TableViewDataSource>(self));
  tableView->setTableFooterView(std::make_shared<uikit::View>());
  tableView->reloadData();
}

long SettingsViewController::numberOfRowsInSection(uikit::TableView&, long section) {
  return section == 0 ? 2 : 1;
}

std::shared_ptr<uikit::TableViewCell> SettingsViewController::cellForRowAtIndexPath(
    uikit::TableView& tableView, const uikit::IndexPath& indexPath) {
  if (const SwitchRow* row = switchRowAt(indexPath)) {
    auto cell = std::static_pointer_cast<SettingsTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(SettingsTableViewCell::kReuseIdentifier, indexPath));
    plainRow(*cell);
    cell->label()->setText("");
    cell->label()->setText(foundation::Bundle::main().localizedString(row->title, ""));
    cell->setKey(row->key);
    cell->setSelectionStyle(uikit::TableViewCellSelectionStyle::none);
    cell->switchView()->setAccessibilityIdentifier(row->accessibilityId);
    // Section 0's switch also triggers switchRunAnimate. This is in addition to the cell's own
    // action, which stores the value.
    if (indexPath.section == 0) {
      cell->switchView()->addTarget(self<SettingsViewController>(), &SettingsViewController::switchRunAnimate,
                                    uikit::ControlEvents::valueChanged);
    }
    return cell;
  }
  if (indexPath.section == 0) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(PickerTableViewCell::kReuseIdentifier, indexPath);
    plainRow(*cell);
    cell->setSelectionStyle(uikit::TableViewCellSelectionStyle::none);
    return cell;
  }
  auto cell = std::static_pointer_cast<CacheTableViewCell>(
      tableView.dequeueReusableCellWithIdentifier(CacheTableViewCell::kReuseIdentifier, indexPath));
  plainRow(*cell);
  cell->setSelectionStyle(uikit::TableViewCellSelectionStyle::none);
  cell->update();
  return cell;
}

std::optional<double> SettingsViewController::heightForRowAtIndexPath(uikit::TableView&,
                                                                      const uikit::IndexPath& indexPath) {
  if (indexPath.section == 0 && indexPath.row == 1) {
    // Reads defaultskeys::kMemoryManagement on every call. The row is 150 pt when the setting is
    // on and 0 when it is off, so the picker row collapses instead of being removed.
    return foundation::UserDefaults::standard().boolForKey(defaultskeys::kMemoryManagement) ? kPickerRowHeight
                                                                                            : 0.0;
  }
  // The section-3 switch row always gets zero height.
  if (indexPath.section == 3) return 0.0;
  return standardRowHeight();
}

void SettingsViewController::switchRunAnimate() {
  // Calls startTimer on every toggle, whichever way the switch moved.
  DataParseSingleton::sharedManager()->startTimer();
  auto tableView = table();
  auto view = this->view();
  uikit::View::animateWithDuration(kPickerAnimationSeconds, [tableView, view] {
    view->layoutIfNeeded();
    // An empty begin/end update pair makes the table re-query its row heights. Because it runs
    // inside the animation block, the picker row's change between 0 and 150 is animated over 0.2
    // s.
    tableView->beginUpdates();
    tableView->endUpdates();
    view->layoutIfNeeded();
  });
}

}  // namespace tesvane
