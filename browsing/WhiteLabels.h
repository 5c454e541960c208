#pragma once
#include <memory>

#include "platform/uikit/View.h"

namespace tesvane {

// Every label below the view, at any depth, gets white text (panels over a dark blur).
void makeLabelsWhite(const std::shared_ptr<uikit::View>& view);

}  // namespace tesvane
