/*
 * Builds the mail composer's screen and turns its buttons into a single finish call. loadView
 * places Cancel and Send at the top edge and two labels below them for the recipients and the
 * subject. Each button action holds only a weak reference to the controller, so a tap after the
 * controller is gone does nothing. finish logs the outcome and then passes it to a delegate that
 * is still alive; with no live delegate, the composer dismisses itself only if something presented
 * it.
 */
#include "platform/messageui/MailComposeViewController.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Console.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/SystemScreenButton.h"

namespace messageui {

bool MailComposeViewController::canSendMail() {
  const auto setting = foundation::Bundle::main().objectForInfoDictionaryKey("MailAccountConfigured");
  // A missing setting counts as configured, so the result is false only when the bundle gives the
  // key a false value.
  return !setting || setting->boolValue();
}

namespace {

std::string joined(const std::vector<std::string>& parts) {
  std::string text;
  // The separator is added only once text is non-empty, so {"a","b"} gives "a, b" and an empty
  // list gives "", which makes the label read "To: ".
  for (const auto& part : parts) text += (text.empty() ? "" : ", ") + part;
  return text;
}

}  // namespace

void MailComposeViewController::loadView() {
  uikit::ViewController::loadView();
  view()->setAccessibilityIdentifier("mailComposeView");
  const double width = view()->bounds().size.width;
  // The view owns the buttons and the buttons own these actions, so a strong capture here would
  // keep the controller alive through its own view.
  std::weak_ptr<MailComposeViewController> weak = self<MailComposeViewController>();
  // answer makes one action per result; the outer call fixes the result so both buttons can share
  // the same weak capture.
  auto answer = [weak](MailComposeResult result) {
    return [weak, result] {
      if (auto composer = weak.lock()) composer->finish(result);
    };
  };
  view()->addSubview(uikit::systemScreenButton("Cancel", "mailCancel", uikit::Rect{8, 20, 80, 40},
                                               answer(MailComposeResult::cancelled)));
  // The button is placed 8 points from the right edge: a view 320 wide puts it at x = 232.
  auto send = uikit::systemScreenButton("Send", "mailSend", uikit::Rect{width - 88, 20, 80, 40},
                                        answer(MailComposeResult::sent));
  // As on a device, a mail without a recipient cannot be sent.
  send->setEnabled(!recipients_.empty());
  view()->addSubview(send);
  auto to = std::make_shared<uikit::Label>(uikit::Rect{16, 70, width - 32, 30});
  to->setText("To: " + joined(recipients_));
  to->setAccessibilityIdentifier("mailTo");
  view()->addSubview(to);
  auto subject = std::make_shared<uikit::Label>(uikit::Rect{16, 100, width - 32, 30});
  subject->setText(subject_);
  subject->setAccessibilityIdentifier("mailSubject");
  view()->addSubview(subject);
}

void MailComposeViewController::finish(MailComposeResult result) {
  // This strong reference keeps the controller alive through the delegate call and the dismissal,
  // even if the delegate drops its own reference.
  auto keep = self<MailComposeViewController>();
  if (result == MailComposeResult::sent)
    foundation::print("mail: sent to " + joined(recipients_) + " (nothing leaves this device)");
  if (result == MailComposeResult::cancelled) foundation::print("mail: cancelled");
  auto delegate = delegate_.lock();
  // When a delegate exists, it decides about dismissal. Without one, the composer dismisses itself
  // only when it was presented.
  if (delegate) {
    delegate->mailComposeControllerDidFinishWithResult(self<MailComposeViewController>(), result,
                                                       std::nullopt);
  } else if (presentingViewController()) {
    dismissViewControllerAnimated(true);
  }
}

}  // namespace messageui
