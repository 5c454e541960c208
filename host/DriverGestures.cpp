#include "host/DriverGestures.h"

#include "platform/foundation/RunLoop.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/uikit/AlertController.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Button.h"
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

bool DriverGestures::tap(const std::shared_ptr<uikit::View>& view, int taps, std::string& error) {
  auto& dispatcher = uikit::TouchDispatcher::shared();
  bool started = taps == 2 ? dispatcher.doubleTap(view) : dispatcher.tap(view);
  return finish(started, taps == 2 ? "double tap" : "tap", error);
}

bool DriverGestures::longPress(const std::shared_ptr<uikit::View>& view, std::string& error) {
  return finish(uikit::TouchDispatcher::shared().longPress(view), "long press", error);
}

bool DriverGestures::forcePress(const std::shared_ptr<uikit::View>& view, std::string& error) {
  if (uikit::TouchDispatcher::maximumPossibleForce() == 0) {
    error = "this device has no force touch";
    return false;
  }
  return finish(uikit::TouchDispatcher::shared().forcePress(view), "force press", error);
}

bool DriverGestures::swipe(const std::shared_ptr<uikit::View>& view, DriverCommand::Direction direction,
                           std::string& error) {
  return finish(uikit::TouchDispatcher::shared().swipe(view, swipeDirection(direction)), "swipe", error) &&
         settle(view, error);
}

bool DriverGestures::drag(const std::shared_ptr<uikit::View>& view, double value, std::string& error) {
  auto slider = std::dynamic_pointer_cast<uikit::Slider>(view);
  if (!slider) {
    error = view->className() + " is not a slider";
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

// The front-most button with that title that a finger can reach: subviews are searched front to back.
std::shared_ptr<uikit::Button> frontButtonTitled(const std::shared_ptr<uikit::View>& view,
                                                 const std::string& title) {
  if (view->isHidden() || view->alpha() < 0.01) return nullptr;
  const auto& subviews = view->subviews();
  for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
    if (auto found = frontButtonTitled(*it, title)) return found;
  }
  auto button = std::dynamic_pointer_cast<uikit::Button>(view);
  if (button && button->isEnabled() && button->currentTitle() == title) return button;
  return nullptr;
}

}  // namespace

bool DriverGestures::answer(const std::string& title, std::string& error) {
  // The system's Photos prompt sits above everything the app shows.
  if (photos::PhotoLibrary::isPromptShowing()) {
    static const std::vector<std::pair<std::string, photos::AuthorizationStatus>> kPhotosButtons = {
        {"Allow Access to All Photos", photos::AuthorizationStatus::authorized},
        {"OK", photos::AuthorizationStatus::authorized},
        {"Select Photos...", photos::AuthorizationStatus::limited},
        {"Don't Allow", photos::AuthorizationStatus::denied},
    };
    for (const auto& [button, status] : kPhotosButtons) {
      if (button == title) return photos::PhotoLibrary::answerPhotosPrompt(status);
    }
    error = "the Photos prompt has no button \"" + title +
            "\" (Allow Access to All Photos, OK, Select Photos..., Don't Allow)";
    return false;
  }
  auto window = uikit::Application::sharedApplication().keyWindow();
  // A system alert on top answers through its actions; a popup is a view with buttons.
  if (auto top = window ? window->topPresentedViewController() : nullptr) {
    if (auto alert = std::dynamic_pointer_cast<uikit::AlertController>(top)) {
      if (alert->tapAction(title)) return true;
      error = "the alert \"" + alert->title() + "\" has no button \"" + title + "\"";
      return false;
    }
  }
  auto button = window ? frontButtonTitled(window, title) : nullptr;
  if (!button) {
    error = "no button \"" + title + "\" on screen to answer with";
    return false;
  }
  return finish(uikit::TouchDispatcher::shared().tap(button), "tap", error);
}

}  // namespace tesvane::host
