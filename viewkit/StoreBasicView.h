#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/View.h"

namespace tesvane {

// The base of the overlay views that are laid out in an interface file and finished in code.
class StoreBasicView : public uikit::View {
 public:
  explicit StoreBasicView(const uikit::Rect& frame = uikit::Rect());
  std::string className() const override { return "StoreBasicView"; }

  // 40 on an iPad, else 25; fixed at construction.
  long cornRadius() const { return cornRadius_; }
  // Tokens a subclass keeps for the life of the view; the base never touches them.
  std::vector<std::shared_ptr<void>>& observers() { return observers_; }
  void setObservers(std::vector<std::shared_ptr<void>> observers) { observers_ = std::move(observers); }

  // Called once by the creator after adding and attaching the view; the base does nothing.
  virtual void setupView() {}
  virtual void updateView() {}

 private:
  long cornRadius_;
  std::vector<std::shared_ptr<void>> observers_;
};

}  // namespace tesvane
