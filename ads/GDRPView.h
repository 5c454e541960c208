#pragma once
#include <memory>
#include <string>

#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TextView.h"
#include "viewkit/SplashWindow.h"

namespace tesvane {

// The body of the "GDRP" popup, asking whether ads may be personalised. The answers are the popup window's
// (1 OK, 0 No, 2 Later); this view adds the dark-theme colours, the tappable "Privacy Policy" link and the
// No button's look.
class GDRPView : public SplashWindow, public uikit::TextViewDelegate {
 public:
  using SplashWindow::SplashWindow;
  std::string className() const override { return "GDRPView"; }

  // Outlets (set by the interface file).
  std::shared_ptr<uikit::View> view() const { return view_.lock(); }
  void setView(const std::shared_ptr<uikit::View>& v) { view_ = v; }
  std::shared_ptr<uikit::TextView> textView() const { return textView_.lock(); }
  void setTextView(const std::shared_ptr<uikit::TextView>& v) { textView_ = v; }
  std::shared_ptr<uikit::Label> bottomLabel() const { return bottomLabel_.lock(); }
  void setBottomLabel(const std::shared_ptr<uikit::Label>& v) { bottomLabel_ = v; }
  std::shared_ptr<uikit::Button> noButton() const { return noButton_.lock(); }
  void setNoButton(const std::shared_ptr<uikit::Button>& v) { noButton_ = v; }

  void awakeFromNib() override;
  void layoutSubviews() override;
  // Opens the link in the in-app browser over the hosting screen; the text view never leaves the app.
  bool shouldInteractWithURL(uikit::TextView& textView, const std::string& url,
                             uikit::TextRange range) override;

  // The built-in privacy page (setting "PrivacyPolicyURL"); empty when unset.
  static std::string privacyPolicyAddress();

 private:
  std::weak_ptr<uikit::View> view_;
  std::weak_ptr<uikit::TextView> textView_;
  std::weak_ptr<uikit::Label> bottomLabel_;
  std::weak_ptr<uikit::Button> noButton_;
};

}  // namespace tesvane
