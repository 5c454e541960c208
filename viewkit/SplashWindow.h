#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/AppServices.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/LayoutConstraint.h"
#include "platform/uikit/View.h"
#include "platform/uikit/VisualEffectView.h"

namespace tesvane {

// The base of every named popup: a full-screen overlay with a blurred card, an optional icon and up to three
// buttons, built by the interface file of the popup's name. It reports the pressed button once through its
// ending block (1 OK, 0 No, 2 Later) and removes itself.
class SplashWindow : public uikit::View {
 public:
  using EndingBlock = std::function<void(std::int64_t result, const std::shared_ptr<void>& button)>;

  // The view a popup is marked with; a view controller shows at most one at a time.
  static constexpr long kPopupTag = tesvane::kPopupTag;
  // Inside a popup: a glyph that turns white in the dark theme.
  static constexpr long kThemedGlyphTag = 990;

  using uikit::View::View;
  std::string className() const override { return "SplashWindow"; }

  // Loads the interface file `nibName` and answers its first top-level object with `frame`; none (with a
  // console line) when there is no such file or its first object is not a popup.
  static std::shared_ptr<SplashWindow> initWithFrame(const uikit::Rect& frame, const std::string& nibName);
  // Lays the popup `nibName` over `screen` at the screen's full size, its card springing in from a point.
  static void presentOver(const std::shared_ptr<uikit::View>& screen, const std::string& nibName,
                          EndingBlock block);

  bool okButtonNotClose() const { return okButtonNotClose_; }
  void setOkButtonNotClose(bool v) { okButtonNotClose_ = v; }
  const EndingBlock& endingBlock() const { return endingBlock_; }
  void setEndingBlock(EndingBlock block) { endingBlock_ = std::move(block); }

  // Outlets (set by the interface file).
  std::shared_ptr<uikit::VisualEffectView> blur() const { return blur_.lock(); }
  void setBlur(const std::shared_ptr<uikit::VisualEffectView>& v) { blur_ = v; }
  std::shared_ptr<uikit::LayoutConstraint> blurWidth() const { return blurWidth_.lock(); }
  void setBlurWidth(const std::shared_ptr<uikit::LayoutConstraint>& c) { blurWidth_ = c; }
  std::shared_ptr<uikit::LayoutConstraint> blurHeight() const { return blurHeight_.lock(); }
  void setBlurHeight(const std::shared_ptr<uikit::LayoutConstraint>& c) { blurHeight_ = c; }
  std::shared_ptr<uikit::Button> okButton() const { return okButton_.lock(); }
  void setOkButton(const std::shared_ptr<uikit::Button>& b) { okButton_ = b; }
  std::shared_ptr<uikit::ImageView> icon() const { return icon_.lock(); }
  void setIcon(const std::shared_ptr<uikit::ImageView>& v) { icon_ = v; }
  std::shared_ptr<uikit::Button> laterButton() const { return laterButton_.lock(); }
  void setLaterButton(const std::shared_ptr<uikit::Button>& b) { laterButton_ = b; }

  void awakeFromNib() override;
  // Theme and font pass over the subviews, recursively.
  void changeColorForText(const std::shared_ptr<uikit::View>& view);
  // Pins the popup's four edges to its superview, then lays the superview out.
  void addCustomConstraints();

  // Button actions wired by the interface files.
  void okButtonPress(const std::shared_ptr<uikit::Button>& sender);
  void noButtonPress(const std::shared_ptr<uikit::Button>& sender);
  void laberButtonPress(const std::shared_ptr<uikit::Button>& sender);
  // Closes the popup: drops the block, leaves the superview, stops following rotations.
  void disable();

 protected:
  // The theme the popup is drawn in (the wallpaper screen's).
  virtual bool isDarkTheme() const;

 private:
  void finish(std::int64_t result, const std::shared_ptr<uikit::Button>& sender, bool close);

  bool okButtonNotClose_ = false;
  EndingBlock endingBlock_;
  std::weak_ptr<uikit::VisualEffectView> blur_;
  std::weak_ptr<uikit::LayoutConstraint> blurWidth_;
  std::weak_ptr<uikit::LayoutConstraint> blurHeight_;
  std::weak_ptr<uikit::Button> okButton_;
  std::weak_ptr<uikit::ImageView> icon_;
  std::weak_ptr<uikit::Button> laterButton_;
  std::vector<foundation::ObserverToken> observers_;
};

}  // namespace tesvane
