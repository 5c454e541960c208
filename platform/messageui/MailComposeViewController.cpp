#include "platform/messageui/MailComposeViewController.h"

#include "platform/foundation/Bundle.h"
#include "platform/uikit/Label.h"

namespace messageui {

bool MailComposeViewController::canSendMail() {
  const auto setting = foundation::Bundle::main().objectForInfoDictionaryKey("MailAccountConfigured");
  return !setting || setting->boolValue();
}

void MailComposeViewController::loadView() {
  uikit::ViewController::loadView();
  view()->setAccessibilityIdentifier("mailComposeView");
  auto subject = std::make_shared<uikit::Label>(view()->bounds());
  subject->setText(subject_);
  subject->setAccessibilityIdentifier("mailSubject");
  view()->addSubview(subject);
}

void MailComposeViewController::finish(MailComposeResult result) {
  auto delegate = delegate_.lock();
  if (delegate) {
    delegate->mailComposeControllerDidFinishWithResult(self<MailComposeViewController>(), result,
                                                       std::nullopt);
  } else if (presentingViewController()) {
    dismissViewControllerAnimated(true);
  }
}

}  // namespace messageui
