/*
 * The interface a table asks for section and row counts, each row's cell and optional section
 * titles; by default there is one section and no titles.
 */
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/IndexPath.h"

namespace uikit {

class TableView;
class TableViewCell;

class TableViewDataSource {
 public:
  virtual ~TableViewDataSource() = default;
  virtual long numberOfSectionsInTableView(TableView&) { return 1; }
  // The table treats a negative answer as 0.
  virtual long numberOfRowsInSection(TableView& tableView, long section) = 0;
  // The table aborts when this returns null.
  virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView,
                                                               const IndexPath& indexPath) = 0;
  virtual std::optional<std::string> titleForHeaderInSection(TableView&, long) { return std::nullopt; }
};

}  // namespace uikit
