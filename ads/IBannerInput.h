#pragma once
#include <memory>

#include "ads/IBannerOutput.h"
#include "platform/uikit/View.h"
#include "platform/uikit/ViewController.h"

namespace tesvane {

// What the banner facade asks of a network wrapper: put a banner into the area, edge to edge, and load it.
// The wrapper reports to `output` for its life.
class IBannerInput {
 public:
  virtual ~IBannerInput() = default;
  virtual void load(const std::shared_ptr<uikit::View>& area,
                    const std::shared_ptr<uikit::ViewController>& root,
                    std::weak_ptr<IBannerOutput> output) = 0;
};

}  // namespace tesvane
