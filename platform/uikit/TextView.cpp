#include "platform/uikit/TextView.h"

#include "platform/foundation/Console.h"
#include "platform/uikit/Application.h"

namespace uikit {

void TextView::setText(std::string t) {
  attributedText_ = AttributedString(std::move(t), StringAttributes{font_, textColor_, {}, {}, {}, {}, {}});
}

void TextView::setAttributedText(AttributedString t) { attributedText_ = std::move(t); }

void TextView::setDelegate(const std::weak_ptr<ScrollViewDelegate>& d) {
  ScrollView::setDelegate(d);
  textDelegate_ = std::dynamic_pointer_cast<TextViewDelegate>(d.lock());
}

bool TextView::tapLink(const std::string& text) {
  auto keep = self<TextView>();
  for (const auto& run : attributedText_.runs()) {
    if (!run.attributes.link) continue;
    std::string shown = attributedText_.substring(run.range);
    if (shown.find(text) == std::string::npos && *run.attributes.link != text) continue;
    std::string url = *run.attributes.link;
    bool open = true;
    if (auto d = textDelegate()) open = d->shouldInteractWithURL(*this, url, run.range);
    if (open) Application::sharedApplication().openURL(url);
    return true;
  }
  foundation::print("text view: no link \"" + text + "\"");
  return false;
}

}  // namespace uikit
