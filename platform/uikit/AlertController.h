#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ViewController.h"

namespace uikit {

enum class AlertControllerStyle { actionSheet, alert };
enum class AlertActionStyle { defaultStyle, cancel, destructive };

class AlertController;

struct AlertAction {
  std::string title;
  AlertActionStyle style = AlertActionStyle::defaultStyle;
  std::function<void(const AlertAction&)> handler;
  bool enabled = true;
  static AlertAction actionWithTitle(std::string title, AlertActionStyle style,
                                     std::function<void(const AlertAction&)> handler) {
    return AlertAction{std::move(title), style, std::move(handler), true};
  }
};

// A system alert: title, message and buttons in the order added. A tap on a button dismisses the alert,
// then runs the action's handler on main.
class AlertController : public ViewController {
 public:
  AlertController(std::string title, std::string message,
                  AlertControllerStyle style = AlertControllerStyle::alert);
  static std::shared_ptr<AlertController> alertControllerWithTitle(std::string title, std::string message,
                                                                   AlertControllerStyle style) {
    return std::make_shared<AlertController>(std::move(title), std::move(message), style);
  }
  std::string className() const override { return "AlertController"; }

  void addAction(AlertAction action);
  const std::vector<AlertAction>& actions() const { return actions_; }
  const std::string& title() const { return alertTitle_; }
  void setTitle(std::string t) override;
  const std::string& message() const { return message_; }
  // May change while the alert shows.
  void setMessage(std::string m);
  AlertControllerStyle preferredStyle() const { return style_; }

  // Test hook: the user taps the button titled `title`; false when there is none.
  bool tapAction(const std::string& title);

  void loadView() override;

 private:
  void rebuild();
  std::string alertTitle_;
  std::string message_;
  AlertControllerStyle style_;
  std::vector<AlertAction> actions_;
  std::shared_ptr<View> box_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<Label> messageLabel_;
  bool answered_ = false;
};

}  // namespace uikit
