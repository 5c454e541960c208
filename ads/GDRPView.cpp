/*
 * Styles the ad-consent popup body after it loads from its interface file: the dark-theme colours,
 * the No button's underline and a link on the privacy words. It then keeps the bottom label's font
 * in step with the text and sends link taps to the catalogue's in-app opener.
 */
#include "ads/GDRPView.h"

#include "catalogue/DataParseSingleton.h"
#include "catalogue/FoundationExtensions.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Console.h"
#include "viewkit/ViewExtensions.h"

namespace tesvane {

namespace {

constexpr const char* kLinkedWords = "Privacy Policy";
constexpr const char* kPrivacySetting = "PrivacyPolicyURL";

}  // namespace

std::string GDRPView::privacyPolicyAddress() {
  const auto value = foundation::Bundle::main().objectForInfoDictionaryKey(kPrivacySetting);
  // A missing key and a value that is not a string both give an empty address.
  return value && value->isString() ? value->string() : std::string();
}

void GDRPView::awakeFromNib() {
  SplashWindow::awakeFromNib();
  auto panel = view();
  auto text = textView();
  auto no = noButton();
  // A missing outlet is only logged; each later use checks its own pointer.
  if (!panel || !text || !bottomLabel() || !no) {
    foundation::print("GDRP: the interface file lacks an outlet");
  }
  if (isDarkTheme()) {
    if (panel) panel->setBackgroundColor(uikit::Color::clearColor());
    if (text) text->setTextColor(uikit::Color::whiteColor());
    if (no) {
      const auto title = no->attributedTitleForState(uikit::ControlState::normal);
      // The button keeps its current words: the attributed title when set, else the plain title,
      // else an empty string.
      const std::string words =
          title ? title->string() : no->titleForState(uikit::ControlState::normal).value_or("");
      uikit::StringAttributes look;
      look.foregroundColor = uikit::Color::whiteColor();
      look.underlineStyle = uikit::UnderlineStyle::single;
      no->setAttributedTitle(uikit::AttributedString(words, look), uikit::ControlState::normal);
    }
    if (auto card = blur()) card->setClipsToBounds(false);
    setClipsToBounds(false);
  }
  if (!text) return;
  auto linked = text->attributedText();
  const auto address = privacyPolicyAddress();
  if (address.empty()) {
    foundation::print("GDRP: no privacy page is set; the text gets no link");
  } else {
    // The linked words as the text is written in the user's language.
    setLink(linked, localized(kLinkedWords), address);
  }
  text->setAttributedText(linked);
  // Without this delegate, taps on the link would not reach shouldInteractWithURL.
  text->setDelegate(self<GDRPView>());
}

void GDRPView::layoutSubviews() {
  SplashWindow::layoutSubviews();
  auto text = textView();
  auto label = bottomLabel();
  // Runs on every layout, so the label follows any font change of the text view.
  if (text && label) label->setFont(text->font());
}

bool GDRPView::shouldInteractWithURL(uikit::TextView& /*textView*/, const std::string& url,
                                     uikit::TextRange /*range*/) {
  auto host = parentViewController(self<uikit::View>());
  auto catalogue = DataParseSingleton::sharedManager();
  if (host && catalogue) catalogue->openURL(url, host);
  // Returning false keeps the text view from opening the link itself. Without a host screen or
  // catalogue, the tap does nothing.
  return false;
}

}  // namespace tesvane
