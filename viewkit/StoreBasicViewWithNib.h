#pragma once
#include <memory>
#include <string>

#include "viewkit/StoreBasicView.h"

namespace tesvane {

// A StoreBasicView whose content is the interface file named after its class, loaded with the view as owner
// and pinned over it. Build one with `make`, in code or from an interface file alike: the content is loaded
// and its outlets connected before `make` returns (so before setupView).
class StoreBasicViewWithNib : public StoreBasicView {
 public:
  using StoreBasicView::StoreBasicView;
  std::string className() const override { return "StoreBasicViewWithNib"; }

  template <class T>
  static std::shared_ptr<T> make(const uikit::Rect& frame = uikit::Rect()) {
    auto view = std::make_shared<T>(frame);
    view->loadContent();
    return view;
  }

  // The content view the interface file gave (none before loading).
  std::shared_ptr<uikit::View> contentView() const { return contentView_.lock(); }

 private:
  void loadContent();
  std::weak_ptr<uikit::View> contentView_;
};

}  // namespace tesvane
