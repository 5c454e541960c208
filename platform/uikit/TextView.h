#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/AttributedString.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/ScrollView.h"

namespace uikit {

class TextView;

class TextViewDelegate : public ScrollViewDelegate {
 public:
  // Answer yes to let the system open the link.
  virtual bool shouldInteractWithURL(TextView&, const std::string& /*url*/, TextRange /*range*/) {
    return true;
  }
  virtual void textViewDidChange(TextView&) {}
};

// Scrolling text with link runs (an attribute `link` on the run).
class TextView : public ScrollView {
 public:
  explicit TextView(const Rect& frame = Rect()) : ScrollView(frame) {}
  std::string className() const override { return "TextView"; }

  std::string text() const { return attributedText_.string(); }
  void setText(std::string t);
  const AttributedString& attributedText() const { return attributedText_; }
  void setAttributedText(AttributedString t);
  Font font() const { return font_; }
  void setFont(Font f);
  std::optional<Color> textColor() const { return textColor_; }
  void setTextColor(std::optional<Color> c) { textColor_ = c; }
  bool isEditable() const { return editable_; }
  void setEditable(bool e) { editable_ = e; }
  bool isSelectable() const { return selectable_; }
  void setSelectable(bool s) { selectable_ = s; }
  EdgeInsets textContainerInset() const { return textContainerInset_; }
  void setTextContainerInset(EdgeInsets e) { textContainerInset_ = e; }
  std::optional<Color> linkTintColor() const { return linkTint_; }
  void setLinkTintColor(std::optional<Color> c) { linkTint_ = c; }
  std::shared_ptr<TextViewDelegate> textDelegate() const { return textDelegate_.lock(); }
  void setDelegate(const std::weak_ptr<ScrollViewDelegate>& d) override;

  // A tap on the link run whose text contains `text` (or whose address is `text`). The delegate decides;
  // when it answers yes the application opens the URL. False when no link run matches.
  bool tapLink(const std::string& text);
  // Where the text is laid out (deterministic text metrics, wrapped to the bounds less the insets and a
  // 5 pt padding each side): the UTF-16 index of the character under a point of the view, none off the
  // text.
  std::optional<std::size_t> characterIndexAtPoint(Point point) const;
  // The box of the first character of the link run that `tapLink(text)` would follow, in the view's content
  // coordinates; none when no link run matches.
  std::optional<Rect> rectOfLink(const std::string& text) const;
  // A finger lifted on a link follows it, as `tapLink` does, while the text is selectable and not editable.
  void touchesEnded(const Touches& touches, const Event& event) override;

  std::optional<std::string> dumpText() const override { return text(); }
  // The content is the laid-out text: a text longer than the view scrolls.
  void layoutSubviews() override;

 private:
  const AttributedString::Run* linkRun(const std::string& text) const;
  void follow(const AttributedString::Run& run);
  // Each laid-out line: its UTF-16 start in the text and its characters' UTF-16 widths.
  struct Line {
    std::size_t start = 0;
    std::vector<std::size_t> units;
  };
  std::vector<Line> layoutLines() const;
  void updateContentSize();
  AttributedString attributedText_;
  Font font_ = Font::systemFontOfSize(12);
  std::optional<Color> textColor_;
  std::optional<Color> linkTint_;
  bool editable_ = true;
  bool selectable_ = true;
  EdgeInsets textContainerInset_{8, 0, 8, 0};
  std::weak_ptr<TextViewDelegate> textDelegate_;
};

}  // namespace uikit
