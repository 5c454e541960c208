#pragma once
#include <memory>
#include <string>
#include <vector>

#include "browsing/InternetAlertViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/ViewController.h"

namespace tesvane::host {

// The demo screen: the catalogue's current list in a table, one row a wallpaper. The New and All tabs, or a
// swipe left / right on the header, switch the list; the table scrolls up and down. The Rate tab asks for a
// rating; the network banner shows when the connection goes.
class DemoListViewController : public InternetAlertViewController, public uikit::TableViewDataSource {
 public:
  enum class List { New, All };

  std::string className() const override { return "DemoListViewController"; }
  void loadView() override;
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

  // A line in place of the table (no server, nothing loaded yet).
  void showStatus(const std::string& text);
  // Asks the catalogue for that list; the rows follow when it posts its change.
  void selectList(List list);

  List list() const { return list_; }
  const std::vector<std::string>& rows() const { return rows_; }
  // Replaces the rows (the catalogue's answer; tests).
  void setRows(std::vector<std::string> rows);

  // One row's text for a catalogue record: position, id and kind.
  static std::string rowText(long position, const std::string& objectId, const std::string& kind);

  long numberOfRowsInSection(uikit::TableView& tableView, long section) override;
  std::shared_ptr<uikit::TableViewCell> cellForRowAtIndexPath(uikit::TableView& tableView,
                                                              const uikit::IndexPath& indexPath) override;

 private:
  void reloadFromCatalogue();
  void updateHeader();

  List list_ = List::New;
  std::vector<std::string> rows_;
  std::string status_ = "Loading the catalogue...";
  std::shared_ptr<uikit::Label> titleLabel_;
  std::shared_ptr<uikit::Label> statusLabel_;
  std::shared_ptr<uikit::Button> newTab_;
  std::shared_ptr<uikit::Button> allTab_;
  std::shared_ptr<uikit::Button> rateTab_;
  std::shared_ptr<uikit::TableView> table_;
  foundation::ObserverToken imagesLoaded_;
};

}  // namespace tesvane::host
