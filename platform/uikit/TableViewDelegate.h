/*
 * Declares the calls a table makes to its delegate for heights, section views, selection and cell
 * display, on top of the scroll-view delegate calls; each has a do-nothing or pass-through
 * default.
 */
#pragma once
#include <memory>
#include <optional>

#include "platform/uikit/IndexPath.h"
#include "platform/uikit/ScrollViewDelegate.h"

namespace uikit {

class TableView;
class TableViewCell;
class View;

// Every call optional; none = the table's own value.
class TableViewDelegate : public ScrollViewDelegate {
 public:
  virtual std::optional<double> heightForRowAtIndexPath(TableView&, const IndexPath&) { return std::nullopt; }
  virtual std::optional<double> heightForHeaderInSection(TableView&, long) { return std::nullopt; }
  virtual std::optional<double> heightForFooterInSection(TableView&, long) { return std::nullopt; }
  // A view returned here replaces the data source's header title.
  virtual std::shared_ptr<View> viewForHeaderInSection(TableView&, long) { return nullptr; }
  virtual std::shared_ptr<View> viewForFooterInSection(TableView&, long) { return nullptr; }
  // Answer another path to select that one instead, or none to refuse.
  virtual std::optional<IndexPath> willSelectRowAtIndexPath(TableView&, const IndexPath& ip) { return ip; }
  virtual void didSelectRowAtIndexPath(TableView&, const IndexPath&) {}
  virtual void didDeselectRowAtIndexPath(TableView&, const IndexPath&) {}
  // Sent for each cell newly placed on screen; didEndDisplayingCell is skipped for a cell reused
  // for another visible row in the same pass.
  virtual void willDisplayCell(TableView&, const std::shared_ptr<TableViewCell>&, const IndexPath&) {}
  virtual void didEndDisplayingCell(TableView&, const std::shared_ptr<TableViewCell>&, const IndexPath&) {}
};

}  // namespace uikit
