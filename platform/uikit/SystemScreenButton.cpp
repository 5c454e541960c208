/*
 * Builds a system button with the title for the normal state and the accessibility id. Its
 * touch-up-inside runs the action and ignores the control passed in.
 */
#include "platform/uikit/SystemScreenButton.h"

namespace uikit {

std::shared_ptr<Button> systemScreenButton(const std::string& title, const std::string& accessibilityId,
                                           const Rect& frame, std::function<void()> action) {
  auto button = std::make_shared<Button>(frame, ButtonType::system);
  button->setTitle(title, ControlState::normal);
  button->setAccessibilityIdentifier(accessibilityId);
  button->addAction([action = std::move(action)](Control&) { action(); }, ControlEvents::touchUpInside);
  return button;
}

}  // namespace uikit
