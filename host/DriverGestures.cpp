#include "host/DriverGestures.h"

#include <algorithm>
#include <sstream>

#include "host/DriverPrompts.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/AlertController.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/PickerView.h"
#include "platform/uikit/ScrollView.h"
#include "platform/uikit/Slider.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/TouchDispatcher.h"
#include "platform/uikit/View.h"
#include "platform/uikit/Window.h"

namespace tesvane::host {

namespace {

// A gesture's touch-up may lie ahead on the clock (a long press, a swipe): run until the finger is up.
bool finish(bool started, const char* what, std::string& error) {
  if (!started) {
    // The dispatcher has printed why (not on screen, covered by another view).
    error = std::string("the ") + what + " did not reach the view";
    return false;
  }
  auto& dispatcher = uikit::TouchDispatcher::shared();
  auto& loop = foundation::RunLoop::main();
  for (int step = 0; dispatcher.isTouching() && step < 200; ++step) loop.runFor(0.05);
  if (dispatcher.isTouching()) {
    dispatcher.touchCancel();
    error = std::string("the ") + what + " did not end within 10 s";
    return false;
  }
  return true;
}

bool anyScrollViewMoving(const std::shared_ptr<uikit::View>& view) {
  if (auto scroll = std::dynamic_pointer_cast<uikit::ScrollView>(view)) {
    if (scroll->isDragging() || scroll->isDecelerating()) return true;
  }
  for (const auto& sub : view->subviews()) {
    if (anyScrollViewMoving(sub)) return true;
  }
  return false;
}

// A swipe is over when what it flicked has come to rest, as a person waits for the page to settle.
bool settle(const std::shared_ptr<uikit::View>& view, std::string& error) {
  auto window = view ? view->window() : uikit::Application::sharedApplication().keyWindow();
  if (!window) return true;
  auto& loop = foundation::RunLoop::main();
  for (int step = 0; anyScrollViewMoving(window) && step < 200; ++step) loop.runFor(0.05);
  if (anyScrollViewMoving(window)) {
    error = "the swiped content did not come to rest within 10 s";
    return false;
  }
  return true;
}

uikit::SwipeDirection swipeDirection(DriverCommand::Direction d) {
  switch (d) {
    case DriverCommand::Direction::Left:
      return uikit::SwipeDirection::left;
    case DriverCommand::Direction::Right:
      return uikit::SwipeDirection::right;
    case DriverCommand::Direction::Up:
      return uikit::SwipeDirection::up;
    case DriverCommand::Direction::Down:
      return uikit::SwipeDirection::down;
  }
  return uikit::SwipeDirection::left;
}

}  // namespace

bool DriverGestures::tap(const std::shared_ptr<uikit::View>& view, int taps, std::string& error, At at) {
  auto& dispatcher = uikit::TouchDispatcher::shared();
  bool started = taps == 2 ? (at ? dispatcher.doubleTapAt(*at) : dispatcher.doubleTap(view))
                           : (at ? dispatcher.tapAt(*at) : dispatcher.tap(view));
  return finish(started, taps == 2 ? "double tap" : "tap", error);
}

bool DriverGestures::longPress(const std::shared_ptr<uikit::View>& view, std::string& error, At at) {
  auto& dispatcher = uikit::TouchDispatcher::shared();
  return finish(at ? dispatcher.longPressAt(*at) : dispatcher.longPress(view), "long press", error);
}

bool DriverGestures::forcePress(const std::shared_ptr<uikit::View>& view, std::string& error, At at) {
  if (uikit::TouchDispatcher::maximumPossibleForce() == 0) {
    error = "this device has no force touch";
    return false;
  }
  auto& dispatcher = uikit::TouchDispatcher::shared();
  return finish(at ? dispatcher.forcePressAt(*at) : dispatcher.forcePress(view), "force press", error);
}

bool DriverGestures::swipe(const std::shared_ptr<uikit::View>& view, DriverCommand::Direction direction,
                           std::string& error, At at) {
  auto& dispatcher = uikit::TouchDispatcher::shared();
  const auto way = swipeDirection(direction);
  return finish(at ? dispatcher.swipeAt(*at, way) : dispatcher.swipe(view, way), "swipe", error) &&
         settle(view, error);
}

namespace {

// A finger reaches the view's centre: it is not covered, clipped away or in a closed row.
bool reachable(const std::shared_ptr<uikit::View>& view) {
  auto window = view->window();
  if (!window) return false;
  const auto b = view->bounds();
  auto hit = window->hitTest(view->convertPointToView({b.midX(), b.midY()}, nullptr));
  return hit && (hit == view || hit->isDescendantOfView(view));
}

// A person spins the wheel until the row stops under the selection line; the picker tells its delegate.
bool spin(const std::shared_ptr<uikit::PickerView>& picker, double value, std::string& error) {
  const long rows = picker->numberOfRowsInComponent(0);
  const long row = static_cast<long>(value);
  if (double(row) != value || row < 0 || row >= rows) {
    std::ostringstream given;
    given << value;
    error = "the picker's rows are 0 to " + std::to_string(rows - 1) + ", not " + given.str();
    return false;
  }
  if (!reachable(picker)) {
    error = "the picker is covered or out of sight";
    return false;
  }
  picker->userSelect(row, 0);
  return true;
}

}  // namespace

bool DriverGestures::drag(const std::shared_ptr<uikit::View>& view, double value, std::string& error) {
  if (auto picker = std::dynamic_pointer_cast<uikit::PickerView>(view)) return spin(picker, value, error);
  auto slider = std::dynamic_pointer_cast<uikit::Slider>(view);
  if (!slider) {
    error = view->className() + " is neither a slider nor a picker";
    return false;
  }
  if (!view->window()) {
    error = "the slider is not on screen";
    return false;
  }
  slider->drag(value);
  slider->release();
  return true;
}

bool DriverGestures::type(const std::shared_ptr<uikit::View>& view, const std::string& text,
                          std::string& error) {
  std::shared_ptr<uikit::TextField> field;
  if (view) {
    field = std::dynamic_pointer_cast<uikit::TextField>(view);
    if (!field) {
      error = view->className() + " is not a text field";
      return false;
    }
  } else {
    field = std::dynamic_pointer_cast<uikit::TextField>(uikit::Responder::currentFirstResponder());
    if (!field) {
      error = "no text field is being edited (name one: type <view> <text>)";
      return false;
    }
  }
  field->typeText(text);
  return true;
}

namespace {

// The front-most shown button with that title: subviews are searched front to back. With `enabled`, only
// one that takes a tap.
std::shared_ptr<uikit::Button> frontButtonTitled(const std::shared_ptr<uikit::View>& view,
                                                 const std::string& title, bool enabled) {
  if (view->isHidden() || view->alpha() < 0.01) return nullptr;
  const auto& subviews = view->subviews();
  for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
    if (auto found = frontButtonTitled(*it, title, enabled)) return found;
  }
  auto button = std::dynamic_pointer_cast<uikit::Button>(view);
  if (button && (button->isEnabled() || !enabled) && button->currentTitle() == title) return button;
  return nullptr;
}

// The screen lists a disabled button as such: the answer says the same rather than that it is not there.
std::string disabledButton(const std::string& title) { return "button \"" + title + "\" is disabled"; }

}  // namespace

bool DriverGestures::answer(const std::string& title, std::string& error) {
  // A system prompt sits above everything the app shows, and nothing under it takes a touch until it is
  // answered.
  if (answerSystemPrompt(title)) return true;
  if (const auto prompts = systemPromptsShowing(); !prompts.empty()) {
    error = "no button \"" + title + "\" on screen to answer with; on top: " + prompts.front().describe();
    return false;
  }
  auto window = uikit::Application::sharedApplication().keyWindow();
  // A system alert on top answers through its actions; a popup is a view with buttons.
  if (auto top = window ? window->topPresentedViewController() : nullptr) {
    if (auto alert = std::dynamic_pointer_cast<uikit::AlertController>(top)) {
      if (alert->tapAction(title)) return true;
      const auto& actions = alert->actions();
      const bool disabled = std::any_of(
          actions.begin(), actions.end(),
          [&](const uikit::AlertAction& action) { return action.title == title && !action.enabled; });
      error = disabled ? disabledButton(title)
                       : "the alert \"" + alert->title() + "\" has no button \"" + title + "\"";
      return false;
    }
  }
  auto button = window ? frontButtonTitled(window, title, true) : nullptr;
  if (!button) {
    error = window && frontButtonTitled(window, title, false)
                ? disabledButton(title)
                : "no button \"" + title + "\" on screen to answer with";
    return false;
  }
  return finish(uikit::TouchDispatcher::shared().tap(button), "tap", error);
}

}  // namespace tesvane::host
