#pragma once
#include <string>

#include "platform/uikit/Label.h"

namespace tesvane {

// A label that draws its text 3 pt inside every edge.
class CustomLabel : public uikit::Label {
 public:
  using uikit::Label::Label;
  std::string className() const override { return "CustomLabel"; }
  void drawTextInRect(const uikit::Rect& rect) override;
};

}  // namespace tesvane
