#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/View.h"

namespace tesvane {

// Three dots, the current one enlarged and filled white.
class CustomPageControl : public uikit::View {
 public:
  using uikit::View::View;
  std::string className() const override { return "CustomPageControl"; }

  const std::vector<std::shared_ptr<uikit::View>>& dots() const { return dots_; }
  void setDots(std::vector<std::shared_ptr<uikit::View>> dots) { dots_ = std::move(dots); }
  // Adds three dots (every call adds three more) and highlights the one at `current`.
  virtual void setup(long current);

 private:
  std::vector<std::shared_ptr<uikit::View>> dots_;
};

}  // namespace tesvane
