#pragma once
#include <functional>
#include <optional>
#include <string>

#include "firstrun/TutorialViewCellType.h"

namespace tesvane {

// One page of the tutorial. The strings are remote-configuration keys.
struct TutorialPage {
  TutorialViewCellType type = TutorialViewCellType::TutorialViewCellTypeWelcome;
  std::string header;
  std::string subtitle;
  std::string nextButton;
  // None: the page has one button.
  std::optional<std::string> notNowButton;
  // The key whose value is the page's video URL; none: no video.
  std::optional<std::string> videoUrl;
  // YES for the main button, NO for the second.
  std::function<void(bool)> returnBlock;
};

}  // namespace tesvane
