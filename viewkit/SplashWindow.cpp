/*
 * Builds, shows and closes the named popups. presentOver loads one through initWithFrame, adds it
 * over the screen, pins it and springs its card in; awakeFromNib then styles it and either scales
 * it for the phone width or re-centres it on rotation. Each button action goes through finish,
 * which calls the ending block and then, when closing, disable, which drops the block, removes the
 * view and clears the observer tokens kept in observers_.
 */
#include "viewkit/SplashWindow.h"

#include "catalogue/DataParseSingleton.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Nib.h"
#include "platform/uikit/Screen.h"

namespace tesvane {

namespace {

constexpr const char* kRegularFace = "SFUIDisplay-Regular";

// Falls back to the system font at the same size when the named face cannot be loaded.
uikit::Font regularFace(double size) {
  auto font = uikit::Font::fontWithName(kRegularFace, size);
  return font ? *font : uikit::Font::systemFontOfSize(size);
}

// Outlets are weak and may be unset, so a missing view is skipped; clipping makes the content
// follow the rounded corners.
void roundCorners(const std::shared_ptr<uikit::View>& view, double radius) {
  if (!view) return;
  view->layer()->setCornerRadius(radius);
  view->setClipsToBounds(true);
}

}  // namespace

void SplashWindow::presentOver(const std::shared_ptr<uikit::View>& screen, const std::string& nibName,
                               EndingBlock block) {
  // Without a screen nothing is created and the block is never called.
  if (!screen) return;
  constexpr double kAppearDuration = 0.3;
  constexpr double kAppearDamping = 0.5;
  constexpr double kAppearVelocity = 0.1;
  constexpr double kCardStartScale = 0.01;
  // The popup takes the main screen's size at the origin, whatever the frame of `screen` is.
  const auto bounds = uikit::Screen::mainScreen().bounds();
  const uikit::Rect frame{0, 0, bounds.size.width, bounds.size.height};
  auto popup = SplashWindow::initWithFrame(frame, nibName);
  // initWithFrame has already printed the reason.
  if (!popup) return;
  popup->setFrame(frame);
  popup->setTag(SplashWindow::kPopupTag);
  popup->setAccessibilityIdentifier("popup" + nibName);
  // The block is stored before the popup goes on screen, so any press already reaches it.
  popup->setEndingBlock(std::move(block));
  screen->addSubview(popup);
  screen->bringSubviewToFront(popup);
  // Pinning needs a superview, so this must come after addSubview; without one
  // addCustomConstraints does nothing.
  popup->addCustomConstraints();
  auto card = popup->blur();
  // The card starts at 1% of its size, so the spring grows it from a point.
  if (card) card->setTransform(uikit::AffineTransform::makeScale(kCardStartScale, kCardStartScale));

  std::weak_ptr<SplashWindow> weakPopup = popup;
  std::weak_ptr<uikit::View> weakScreen = screen;
  uikit::View::animateWithDuration(
      kAppearDuration, 0, kAppearDamping, kAppearVelocity, uikit::AnimationOption::beginFromCurrentState,
      [&] {
        if (card) card->setTransform(uikit::AffineTransform::identity());
        popup->setFrame(uikit::Screen::mainScreen().bounds());
        popup->setCenter(screen->center());
        popup->layoutIfNeeded();
      },
      [weakPopup, weakScreen](bool finished) {
        auto popup = weakPopup.lock();
        auto screen = weakScreen.lock();
        if (finished && popup && screen && popup->superview() == screen) screen->bringSubviewToFront(popup);
      });
}

std::shared_ptr<SplashWindow> SplashWindow::initWithFrame(const uikit::Rect& frame,
                                                          const std::string& nibName) {
  // An unregistered name answers none with a console line.
  if (!uikit::Nib::isRegistered(nibName)) {
    foundation::print("popup " + nibName + " has no interface file");
    return nullptr;
  }
  // A plain view owns the file while it loads; the file's root is the popup.
  auto owner = std::make_shared<uikit::View>(frame);
  auto objects = uikit::Nib::loadNibNamed(nibName, owner);
  // Only the first top-level object is looked at; any other type makes the load fail.
  auto popup = objects.empty() ? nullptr : std::dynamic_pointer_cast<SplashWindow>(objects.front());
  if (!popup) {
    foundation::print("popup " + nibName + ": the interface file's first object is not a popup");
    return nullptr;
  }
  popup->setFrame(frame);
  return popup;
}

bool SplashWindow::isDarkTheme() const { return DataParseSingleton::isDarkTheme(); }

// The dark blur comes first, then text colours, corners, and last the phone scaling or the iPad
// rotation observer.
void SplashWindow::awakeFromNib() {
  View::awakeFromNib();
  const bool dark = isDarkTheme();
  auto card = blur();
  if (dark && card) card->setEffect(uikit::BlurEffect::effectWithStyle(uikit::BlurEffectStyle::dark));

  changeColorForText(self<uikit::View>());
  setUserInteractionEnabled(true);

  roundCorners(card, 5);
  roundCorners(icon(), 15);
  roundCorners(okButton(), 5);
  roundCorners(laterButton(), 5);

  if (uikit::Device::currentDevice().userInterfaceIdiom() != uikit::UserInterfaceIdiom::pad) {
    // Phone layouts are drawn for a 414-pt-wide screen.
    const double factor = uikit::Screen::mainScreen().bounds().size.width / 414.0;
    for (const auto& button : {okButton(), laterButton()}) {
      if (!button) continue;
      auto label = button->titleLabel();
      label->setFont(label->font().fontWithSize(label->font().pointSize() * factor));
    }
    if (auto width = blurWidth()) width->setConstant(width->constant() * factor);
    if (auto height = blurHeight()) height->setConstant(height->constant() * factor);
  } else {
    // Captured weakly so the token held in observers_ does not keep the popup alive; disable
    // clears the token.
    std::weak_ptr<SplashWindow> weak = self<SplashWindow>();
    observers_.push_back(foundation::NotificationCenter::defaultCenter().addObserverForName(
        uikit::Device::orientationDidChangeNotification, foundation::ObjectFilter::any(),
        foundation::NotificationCenter::Queue::Main, [weak](const foundation::Notification&) {
          // The rotation is laid out first; the popup follows on the next turn.
          foundation::DispatchQueue::main().async([weak] {
            if (auto popup = weak.lock()) {
              const auto bounds = uikit::Screen::mainScreen().bounds();
              popup->setCenter(
                  {bounds.origin.x + bounds.size.width / 2, bounds.origin.y + bounds.size.height / 2});
            }
          });
        }));
  }
}

// Labels and button titles keep their size in the regular face and turn white only in the dark
// theme; buttons are not descended into, since their title is handled here.
void SplashWindow::changeColorForText(const std::shared_ptr<uikit::View>& view) {
  if (!view) return;
  const bool dark = isDarkTheme();
  for (const auto& subview : view->subviews()) {
    if (auto label = std::dynamic_pointer_cast<uikit::Label>(subview)) {
      if (dark) label->setTextColor(uikit::Color::whiteColor());
      label->setFont(regularFace(label->font().pointSize()));
    } else if (auto button = std::dynamic_pointer_cast<uikit::Button>(subview)) {
      if (dark) button->setTitleColor(uikit::Color::whiteColor(), uikit::ControlState::normal);
      auto title = button->titleLabel();
      title->setFont(regularFace(title->font().pointSize()));
    } else if (auto image = std::dynamic_pointer_cast<uikit::ImageView>(subview)) {
      // Only glyphs tagged kThemedGlyphTag that have an image are recoloured: template rendering
      // lets the tint paint them white.
      if (dark && image->tag() == kThemedGlyphTag && image->image()) {
        image->setImage(image->image()->imageWithRenderingMode(uikit::ImageRenderingMode::alwaysTemplate));
        image->setTintColor(uikit::Color::whiteColor());
      }
    }
    if (!subview->subviews().empty() && !std::dynamic_pointer_cast<uikit::Button>(subview)) {
      changeColorForText(subview);
    }
  }
}

// Each edge of the popup equals the same edge of the parent (multiplier 1, constant 0), so it
// fills the parent; with no superview nothing is added.
void SplashWindow::addCustomConstraints() {
  auto parent = superview();
  if (!parent) return;
  auto me = self<uikit::View>();
  for (auto attribute : {uikit::LayoutAttribute::leading, uikit::LayoutAttribute::trailing,
                         uikit::LayoutAttribute::top, uikit::LayoutAttribute::bottom}) {
    parent->addConstraint(uikit::LayoutConstraint::constraintWithItem(
        parent, attribute, uikit::LayoutRelation::equal, me, attribute, 1, 0));
  }
  parent->layoutIfNeeded();
}

void SplashWindow::okButtonPress(const std::shared_ptr<uikit::Button>& sender) {
  // OK reports 1 and closes unless okButtonNotClose_ is set, in which case the popup stays and OK
  // can be pressed again.
  finish(1, sender, !okButtonNotClose_);
}

void SplashWindow::noButtonPress(const std::shared_ptr<uikit::Button>& sender) { finish(0, sender, true); }

void SplashWindow::laberButtonPress(const std::shared_ptr<uikit::Button>& sender) { finish(2, sender, true); }

void SplashWindow::finish(std::int64_t result, const std::shared_ptr<uikit::Button>& sender, bool close) {
  // Kept alive through the block: the block may take the popup off screen itself.
  auto keep = self<SplashWindow>();
  // The block is copied before the call, so it still runs to its end if it clears or replaces
  // endingBlock_ itself.
  if (auto block = endingBlock_) block(result, sender);
  if (close) disable();
}

void SplashWindow::disable() {
  // The block goes first so no later press can reach it; clearing observers_ ends the rotation
  // re-centring.
  endingBlock_ = nullptr;
  removeFromSuperview();
  observers_.clear();
}

}  // namespace tesvane
