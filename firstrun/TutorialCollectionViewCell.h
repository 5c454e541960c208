#pragma once
#include <string>

#include "platform/uikit/CollectionViewCell.h"

namespace tesvane {

// Hosts one tutorial page view in its content view.
class TutorialCollectionViewCell : public uikit::CollectionViewCell {
 public:
  using uikit::CollectionViewCell::CollectionViewCell;
  std::string className() const override { return "TutorialCollectionViewCell"; }
};

}  // namespace tesvane
