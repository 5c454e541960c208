#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/uikit/ViewController.h"

namespace messageui {

enum class MailComposeResult { cancelled = 0, saved = 1, sent = 2, failed = 3 };

class MailComposeViewController;

class MailComposeViewControllerDelegate {
 public:
  virtual ~MailComposeViewControllerDelegate() = default;
  virtual void mailComposeControllerDidFinishWithResult(
      const std::shared_ptr<MailComposeViewController>& controller, MailComposeResult result,
      std::optional<foundation::Error> error) = 0;
};

// The system's mail composer. It sends nothing: it keeps the mail the app prepared and shows its recipients
// and subject; its Cancel ("mailCancel") and Send ("mailSend", only with a recipient) finish it.
class MailComposeViewController : public uikit::ViewController {
 public:
  // A mail account is set up on the device (setting "MailAccountConfigured", default YES).
  static bool canSendMail();
  std::string className() const override { return "MFMailComposeViewController"; }

  void setToRecipients(std::vector<std::string> recipients) { recipients_ = std::move(recipients); }
  void setSubject(std::string subject) { subject_ = std::move(subject); }
  void setMessageBody(std::string body, bool isHTML) {
    body_ = std::move(body);
    isHTML_ = isHTML;
  }
  void setMailComposeDelegate(std::weak_ptr<MailComposeViewControllerDelegate> d) {
    delegate_ = std::move(d);
  }

  const std::vector<std::string>& toRecipients() const { return recipients_; }
  const std::string& subject() const { return subject_; }
  const std::string& messageBody() const { return body_; }
  bool isHTML() const { return isHTML_; }

  void loadView() override;
  // The user sends, saves or cancels: the delegate hears it and dismisses the composer (without a delegate
  // the composer leaves by itself).
  void finish(MailComposeResult result);

 private:
  std::vector<std::string> recipients_;
  std::string subject_;
  std::string body_;
  bool isHTML_ = false;
  std::weak_ptr<MailComposeViewControllerDelegate> delegate_;
};

}  // namespace messageui
