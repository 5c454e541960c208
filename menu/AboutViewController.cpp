/*
 * Builds the About page's HTML from a bundled resource and shows it in a transparent web view that
 * fills the controller's view. pageHTML picks the resource through the localized name, falls back
 * to the plain name, fills the placeholders and puts a viewport tag in front. viewDidLoad creates
 * the web view and loads that string. viewWillAppear shows the navigation bar again.
 */
#include "menu/AboutViewController.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Console.h"
#include "platform/uikit/NavigationController.h"
#include "viewkit/ViewExtensions.h"

namespace tesvane {

namespace {

constexpr const char* kSupportEmailSetting = "SupportEmail";
// The page's resource name is looked up like a text, so each language names its own page.
constexpr const char* kPageResource = "aboutEn";
constexpr const char* kViewportTag = "<meta name=\"viewport\" content=\"initial-scale=1.0\" />";

// The search resumes after the inserted text, so a replacement that contains the pattern is not
// expanded again; replacing "|email|" with "" turns "a|email|b" into "ab".
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

std::string AboutViewController::pageHTML() {
  const auto& bundle = foundation::Bundle::main();
  // A translation may map the key to its own page name; when the translated name has no file, the
  // next line tries the key itself as the name.
  auto data = bundle.dataForResource(bundle.localizedString(kPageResource), "html");
  if (!data) data = bundle.dataForResource(kPageResource, "html");
  if (!data) {
    foundation::print("About: the page aboutEn.html is missing; showing an empty page");
    return "";
  }
  std::string text(data->begin(), data->end());
  const auto email = bundle.objectForInfoDictionaryKey(kSupportEmailSetting);
  // A missing or non-string SupportEmail setting leaves no placeholder text: it becomes an empty
  // string.
  replaceAll(text, "|email|", email && email->isString() ? email->string() : "");
  // The authors placeholder is always blanked.
  replaceAll(text, "|authors|", "");
  // The viewport tag goes straight before the page: no text of ours between them.
  return kViewportTag + text;
}

void AboutViewController::viewDidLoad() {
  uikit::ViewController::viewDidLoad();
  // The web view starts at the view's bounds and is then pinned to all edges with zero margin, so
  // it keeps tracking the view's size.
  webView_ = std::make_shared<safari::WebView>(view()->bounds());
  webView_->setAccessibilityIdentifier("about.page");
  view()->addSubview(webView_);
  layoutAttachAllWithMargin(webView_, 0);
  if (auto navigation = navigationController())
    navigation->setModalPresentationCapturesStatusBarAppearance(true);
  setTitle(foundation::Bundle::main().localizedString("About", ""));
  // Not opaque and with a clear background, so the controller's own background shows behind the
  // page.
  webView_->setOpaque(false);
  webView_->setBackgroundColor(uikit::Color::clearColor());
  // No base URL is given, so the page can only rely on its own inline content.
  webView_->loadHTMLString(pageHTML(), std::nullopt);
}

void AboutViewController::viewWillAppear(bool animated) {
  uikit::ViewController::viewWillAppear(animated);
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, animated);
}

}  // namespace tesvane
