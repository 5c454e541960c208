#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ViewController.h"

namespace tesvane::host {

// The demo screen: the catalogue's current list as a table, one row a wallpaper, a page of rows at a time.
// The New and All tabs (or a swipe left / right on the table) switch the list; a swipe up / down turns the
// page.
class DemoListViewController : public uikit::ViewController {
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
  void showPage(long page);

  List list() const { return list_; }
  long page() const { return page_; }
  long rowsPerPage() const;
  const std::vector<std::string>& rows() const { return rows_; }
  // Replaces the rows (the catalogue's answer; tests).
  void setRows(std::vector<std::string> rows);

  // One row's text for a catalogue record: position, id and kind.
  static std::string rowText(long position, const std::string& objectId, const std::string& kind);

 private:
  void reloadFromCatalogue();
  void layoutRows();
  void updateHeader();

  List list_ = List::New;
  long page_ = 0;
  std::vector<std::string> rows_;
  std::string status_ = "Loading the catalogue...";
  std::shared_ptr<uikit::Label> titleLabel_;
  std::shared_ptr<uikit::Label> pageLabel_;
  std::shared_ptr<uikit::Label> statusLabel_;
  std::shared_ptr<uikit::Button> newTab_;
  std::shared_ptr<uikit::Button> allTab_;
  std::shared_ptr<uikit::View> table_;
  foundation::ObserverToken imagesLoaded_;
};

}  // namespace tesvane::host
