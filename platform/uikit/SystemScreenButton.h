#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/uikit/Button.h"

namespace uikit {

// A control of a system screen (the browser's Done, a composer's Cancel and Send, a share sheet's
// activities): a system button with that title and accessibility id whose tap runs `action`, so that a
// person (or the driver's `answer`) leaves the screen as on a device.
std::shared_ptr<Button> systemScreenButton(const std::string& title, const std::string& accessibilityId,
                                           const Rect& frame, std::function<void()> action);

}  // namespace uikit
