#pragma once
#include <memory>
#include <string>

#include "platform/uikit/LayoutConstraint.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/View.h"
#include "platform/uikit/ViewController.h"
#include "viewkit/SplashWindow.h"

namespace tesvane {

// The beta-tester sign-up popup ("Ombrel"): name, surname and e-mail, checked, looked up and saved to the
// server; a saved sign-up closes it as OK.
class InviteUserView : public SplashWindow {
 public:
  static constexpr const char* kNibName = "Ombrel";
  static constexpr const char* kSignUpClass = "TestUsersForOmbrel";
  static constexpr const char* kInvitedKey = "isUserInvite";
  // Longer text is no address (and never reaches the pattern).
  static constexpr std::size_t kMaxEmailLength = 254;

  using SplashWindow::SplashWindow;
  std::string className() const override { return "InviteUserView"; }

  std::shared_ptr<uikit::LayoutConstraint> centerConstraint() const { return centerConstraint_.lock(); }
  void setCenterConstraint(const std::shared_ptr<uikit::LayoutConstraint>& c) { centerConstraint_ = c; }
  std::shared_ptr<uikit::TextField> nameTextField() const { return nameTextField_.lock(); }
  void setNameTextField(const std::shared_ptr<uikit::TextField>& f) { nameTextField_ = f; }
  std::shared_ptr<uikit::TextField> surnameTextField() const { return surnameTextField_.lock(); }
  void setSurnameTextField(const std::shared_ptr<uikit::TextField>& f) { surnameTextField_ = f; }
  std::shared_ptr<uikit::TextField> emailTextField() const { return emailTextField_.lock(); }
  void setEmailTextField(const std::shared_ptr<uikit::TextField>& f) { emailTextField_ = f; }

  std::shared_ptr<uikit::View> containerView() const { return containerView_.lock(); }
  void setContainerView(const std::shared_ptr<uikit::View>& v) { containerView_ = v; }

  // The popup's styling, then the keyboard observers, then a layout pass here and in the superview.
  void awakeFromNib() override;
  // Rebuilds the agreement text into the container after the normal layout.
  void layoutSubviews() override;
  // A new subview: the popup is laid out again.
  void didAddSubview(const std::shared_ptr<uikit::View>& view) override;
  // A touch that reaches the popup (outside the fields) ends editing.
  void touchesEnded(const uikit::Touches& touches, const uikit::Event& event) override;
  void submitPress(const std::shared_ptr<uikit::Button>& sender);
  // The beta programme's terms and privacy pages, in the in-app browser.
  void tapOnTermsOfServiceLink(const std::shared_ptr<uikit::Button>& sender);
  void tapOnPrivacyPolicyLink(const std::shared_ptr<uikit::Button>& sender);
  // The first view controller up the responder chain, or none.
  std::shared_ptr<uikit::ViewController> viewController() const;
  static bool isValidEmail(const std::string& text);

 private:
  void keyboardWillShow();
  void keyboardWillHide();
  void moveForm(double offset);
  void alert(const std::string& message);
  void openSetting(const char* key);
  void save(const std::string& name, const std::string& surname, const std::string& email);

  std::weak_ptr<uikit::LayoutConstraint> centerConstraint_;
  std::weak_ptr<uikit::TextField> nameTextField_;
  std::weak_ptr<uikit::TextField> surnameTextField_;
  std::weak_ptr<uikit::TextField> emailTextField_;
  std::weak_ptr<uikit::View> containerView_;
};

// Settings naming the beta programme's invitation link.
inline constexpr const char* kBetaInvitationLinkSetting = "BetaInvitationLink";
inline constexpr const char* kBetaTermsLinkSetting = "BetaTermsLink";
inline constexpr const char* kBetaPrivacyLinkSetting = "BetaPrivacyLink";

// The one-time invitation, called by the pager: when the server configuration allows it and it was never
// shown, marks it shown, then shows the form over `visible`; any answer but No opens the invitation link over
// `center`. YES when it was shown.
bool showInviteUser(const std::shared_ptr<uikit::ViewController>& visible,
                    const std::shared_ptr<uikit::ViewController>& center);

// Registers the interface file "Ombrel". Idempotent.
void registerInviteUserInterfaceFile();

}  // namespace tesvane
