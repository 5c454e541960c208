#pragma once
#include "catalogue/ResourceID.h"

namespace tesvane {

// What the owner of a media background hands it: the remote key of its media list.
class VideoImagePlayerViewInput {
 public:
  virtual ~VideoImagePlayerViewInput() = default;
  virtual void setResource(ResourceID resource) = 0;
};

}  // namespace tesvane
