/*
 * Implements the system alert. Every change to the title, message or actions rebuilds the box
 * inside the dimmed full-screen root, once the view is loaded. rebuild stacks centred text labels,
 * then buttons: two side by side for the alert style, otherwise one per row. It then centres the
 * box. A tap goes through tapAction, which answers at most once, dismisses the alert when it is
 * presented, and posts the action's handler to main.
 */
#include "platform/uikit/AlertController.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TextMetrics.h"

namespace uikit {

namespace {
constexpr double kBoxWidth = 270;
constexpr double kButtonHeight = 44;
}  // namespace

AlertController::AlertController(std::string title, std::string message, AlertControllerStyle style)
    : alertTitle_(std::move(title)), message_(std::move(message)), style_(style) {
  setModalPresentationStyle(ModalPresentationStyle::overFullScreen);
}

void AlertController::setTitle(std::string t) {
  alertTitle_ = std::move(t);
  // The base controller's title is kept in step with the alert's own copy.
  ViewController::setTitle(alertTitle_);
  rebuild();
}

void AlertController::setMessage(std::string m) {
  message_ = std::move(m);
  rebuild();
}

void AlertController::addAction(AlertAction action) {
  actions_.push_back(std::move(action));
  rebuild();
}

void AlertController::loadView() {
  auto v = std::make_shared<View>(Screen::mainScreen().bounds());
  v->setBackgroundColor(Color::blackColor().colorWithAlphaComponent(0.4));
  v->setAutoresizingMask(Autoresizing::flexibleWidth | Autoresizing::flexibleHeight);
  setView(v);
  rebuild();
}

void AlertController::rebuild() {
  // Before loadView there is nothing to build. loadView calls rebuild itself, so changes made
  // earlier still show.
  auto root = viewIfLoaded();
  if (!root) return;
  // The old box is dropped whole and built anew, so labels and buttons never double up.
  if (box_) box_->removeFromSuperview();
  box_ = std::make_shared<View>();
  box_->setAccessibilityIdentifier("alert");
  box_->setBackgroundColor(Color::whiteColor());
  box_->layer()->setCornerRadius(13);
  double y = 20;
  Font titleFont = Font::systemFontOfSize(17, FontWeight::semibold);
  Font messageFont = Font::systemFontOfSize(13);
  auto addText = [&](const std::string& text, const Font& font) {
    auto label = std::make_shared<Label>();
    label->setText(text);
    label->setFont(font);
    label->setNumberOfLines(0);
    label->setTextAlignment(TextAlignment::center);
    // The height of the wrapped text at 238 points wide (270 less 16 on each side), rounded up;
    // 1e9 leaves the height unbounded.
    double h = std::ceil(TextMetrics::boundingRectWithSize(text, font, Size{kBoxWidth - 32, 1e9}).height());
    label->setFrame(Rect(16, y, kBoxWidth - 32, h));
    box_->addSubview(label);
    // Example: a title 21 points high puts the message at y 45.
    y += h + 4;
    return label;
  };
  // An empty title or message gets no label and takes no space.
  titleLabel_ = alertTitle_.empty() ? nullptr : addText(alertTitle_, titleFont);
  messageLabel_ = message_.empty() ? nullptr : addText(message_, messageFont);
  y += 16;
  // Two actions sit side by side; more stack up.
  bool sideBySide = actions_.size() == 2 && style_ == AlertControllerStyle::alert;
  // Weak, so a button kept by the box does not keep its alert alive. shared_from_this needs the
  // alert to be owned by a shared_ptr.
  std::weak_ptr<AlertController> weak = std::static_pointer_cast<AlertController>(shared_from_this());
  for (std::size_t i = 0; i < actions_.size(); ++i) {
    const auto& a = actions_[i];
    auto button = std::make_shared<Button>();
    button->setTitle(a.title, ControlState::normal);
    button->setTitleColor(
        a.style == AlertActionStyle::destructive ? Color::redColor() : Color(0, 122.0 / 255, 1),
        ControlState::normal);
    // Titles identify buttons here and in tapAction, so two actions with one title both resolve to
    // the first.
    button->setAccessibilityIdentifier("alert." + a.title);
    button->setEnabled(a.enabled);
    if (sideBySide) {
      button->setFrame(Rect(double(i) * kBoxWidth / 2, y, kBoxWidth / 2, kButtonHeight));
    } else {
      button->setFrame(Rect(0, y + double(i) * kButtonHeight, kBoxWidth, kButtonHeight));
    }
    std::string title = a.title;
    button->addAction(
        [weak, title](Control&) {
          if (auto alert = weak.lock()) alert->tapAction(title);
        },
        ControlEvents::touchUpInside);
    box_->addSubview(button);
  }
  // Example: two side-by-side actions add 44; three stacked add 132; none add 0.
  double buttons = actions_.empty() ? 0 : (sideBySide ? 1 : double(actions_.size())) * kButtonHeight;
  double height = y + buttons;
  Rect b = root->bounds();
  // Centred in the root; the flexible margins keep it centred when the root resizes.
  box_->setFrame(Rect((b.width() - kBoxWidth) / 2, (b.height() - height) / 2, kBoxWidth, height));
  box_->setAutoresizingMask(Autoresizing::flexibleLeftMargin | Autoresizing::flexibleRightMargin |
                            Autoresizing::flexibleTopMargin | Autoresizing::flexibleBottomMargin);
  root->addSubview(box_);
}

bool AlertController::tapAction(const std::string& title) {
  auto it =
      std::find_if(actions_.begin(), actions_.end(), [&](const AlertAction& a) { return a.title == title; });
  if (it == actions_.end()) {
    foundation::print("alert \"" + alertTitle_ + "\" has no button \"" + title + "\"");
    return false;
  }
  // answered_ is never cleared, so after one answer every tap, even on another button, returns
  // false.
  if (!it->enabled || answered_) return false;
  answered_ = true;
  // A copy, so the handler does not depend on actions_ after this call.
  AlertAction action = *it;
  auto keep = self<AlertController>();
  auto runHandler = [action] {
    // Even after the dismissal completes, the handler is posted, so it runs on a later main turn.
    if (action.handler) foundation::DispatchQueue::main().async([action] { action.handler(action); });
  };
  if (presentingViewController()) {
    // When presented, the handler waits for the dismissal to finish; otherwise it is posted at
    // once.
    dismissViewControllerAnimated(true, runHandler);
  } else {
    runHandler();
  }
  return true;
}

}  // namespace uikit
