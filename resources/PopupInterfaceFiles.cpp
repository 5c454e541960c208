/*
 * Builds the popups' interface files. Each row of a design table is registered under its name and
 * yields a SplashWindow that dims the screen and centres a blurred card. The card holds a title, a
 * message and one to three buttons, all placed with constraints. The buttons hang from the card's
 * bottom, and the message stretches from a fixed top down to the first button. The consent popup
 * "GDRP" is built separately on a GDRPView with a text panel and a fixed pair of buttons. Each
 * builder wires the buttons to the popup's press handlers and hands the popup the views it needs.
 */
#include "resources/PopupInterfaceFiles.h"

#include <mutex>
#include <optional>
#include <string>

#include "ads/GDRPView.h"
#include "platform/foundation/Bundle.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Nib.h"
#include "platform/uikit/TextView.h"
#include "platform/uikit/VisualEffectView.h"
#include "viewkit/SplashWindow.h"

namespace tesvane {

namespace {

// What one popup says and which buttons it has (a missing title: no such button).
struct PopupDesign {
  // The interface-file name this design is registered under.
  const char* name;
  const char* title;
  const char* message;
  // Every row sets this one: the OK button is always built and always counted.
  const char* ok;
  const char* no;
  const char* later;
};

// Static storage, so the registered builders can keep references into this table for the whole
// run.
constexpr PopupDesign kDesigns[] = {
    {"Rate", "Do you like Tesvane?", "Your rating helps us bring new wallpapers every day.", "Rate it",
     "Not now", "Not really"},
    {"Rate2", "Tell us what to improve", "Write to us and we will read every word.", "Write to us",
     "No, thanks", nullptr},
    {"NoAllWallpapers", "You have seen everything new",
     "New wallpapers come every day. Meanwhile, look through all of them.", "OK", nullptr, nullptr},
    {"NoFavorites", "No favourites yet", "Tap the heart on a wallpaper to keep it here.", "OK", nullptr,
     nullptr},
    {"PhotoAccess", "Allow access to Photos", "Tesvane saves wallpapers into your photo library.", "Continue",
     nullptr, nullptr},
    {"Push", "Don't miss new wallpapers",
     "Allow notifications and we will tell you when new wallpapers arrive.", "Allow", "Not now", nullptr},
    {"Widget", "Try the Tesvane widget",
     "Press the Tesvane icon firmly and add the widget to see the newest wallpapers.", "Got it", "Not now",
     nullptr},
    {"Widget1", "Try the Tesvane widget", "Swipe right on the home screen, tap Edit and add Tesvane.",
     "Got it", "Not now", nullptr},
    {"NewVersion", "A new version is available", "Update Tesvane to get the newest wallpapers and features.",
     "Update", nullptr, "Later"},
};

// The fixed card width. The consent text view's starting width is this less both insets: 260.
constexpr double kCardWidth = 300;
constexpr double kInset = 20;
// Where the OK button's top lands. The card is kButtonsTop + buttons * kButtonStep + 12 high, so
// with one button it is 240 and the OK button fills 176 to 220.
constexpr double kButtonsTop = 176;
constexpr double kButtonHeight = 44;
// One button height plus an 8-point gap. kBottomGap comes to 52 - 44 + 12 = 20.
constexpr double kButtonStep = 52;

// The text doubles as the key and the fallback, so a missing translation shows the text itself.
std::string localized(const char* text) { return foundation::Bundle::main().localizedString(text, text); }

// Gap between the last button and the card's bottom edge, and between the message and the first button.
constexpr double kBottomGap = kButtonStep - kButtonHeight + 12;
constexpr double kMessageGap = 16;

// Adds a card's child inset from both sides. Its constraints are held by the child: the card's own size
// comes from its own constraints alone. A phone scales the card with its screen, so whatever sits low on
// the card hangs from its bottom edge rather than from a fixed offset below its top.
void pinSides(const std::shared_ptr<uikit::View>& card, const std::shared_ptr<uikit::View>& child) {
  using uikit::LayoutAttribute;
  using uikit::LayoutConstraint;
  using uikit::LayoutRelation;
  child->setTranslatesAutoresizingMaskIntoConstraints(false);
  card->addSubview(child);
  child->addConstraint(LayoutConstraint::constraintWithItem(
      child, LayoutAttribute::leading, LayoutRelation::equal, card, LayoutAttribute::leading, 1, kInset));
  child->addConstraint(LayoutConstraint::constraintWithItem(
      child, LayoutAttribute::trailing, LayoutRelation::equal, card, LayoutAttribute::trailing, 1, -kInset));
}

// A constant height with no second item, so the child's height does not follow the card.
void pinHeight(const std::shared_ptr<uikit::View>& child, double height) {
  using uikit::LayoutAttribute;
  using uikit::LayoutConstraint;
  using uikit::LayoutRelation;
  child->addConstraint(LayoutConstraint::constraintWithItem(child, LayoutAttribute::height,
                                                            LayoutRelation::equal, nullptr,
                                                            LayoutAttribute::notAnAttribute, 1, height));
}

// Its top `top` below the card's top edge.
void pinTop(const std::shared_ptr<uikit::View>& card, const std::shared_ptr<uikit::View>& child, double top) {
  using uikit::LayoutAttribute;
  child->addConstraint(uikit::LayoutConstraint::constraintWithItem(
      child, LayoutAttribute::top, uikit::LayoutRelation::equal, card, LayoutAttribute::top, 1, top));
}

// At a fixed offset from the card's top, with a fixed height.
void pin(const std::shared_ptr<uikit::View>& card, const std::shared_ptr<uikit::View>& child, double top,
         double height) {
  // pinSides goes first because it is the step that puts the child into the card.
  pinSides(card, child);
  pinTop(card, child, top);
  pinHeight(child, height);
}

// Its bottom `gap` above `edge` of `to` (the card's bottom, or a sibling's top), with a fixed height.
void pinBottom(const std::shared_ptr<uikit::View>& card, const std::shared_ptr<uikit::View>& child,
               const std::shared_ptr<uikit::View>& to, uikit::LayoutAttribute edge, double gap,
               double height) {
  using uikit::LayoutAttribute;
  using uikit::LayoutConstraint;
  using uikit::LayoutRelation;
  pinSides(card, child);
  // The negative constant puts the child's bottom `gap` above the edge, not below it.
  child->addConstraint(LayoutConstraint::constraintWithItem(child, LayoutAttribute::bottom,
                                                            LayoutRelation::equal, to, edge, 1, -gap));
  pinHeight(child, height);
}

void pinToBottom(const std::shared_ptr<uikit::View>& card, const std::shared_ptr<uikit::View>& child,
                 double gap, double height) {
  pinBottom(card, child, card, uikit::LayoutAttribute::bottom, gap, height);
}

// From `top` below the card's top edge down to `gap` above `below`.
void pinBetween(const std::shared_ptr<uikit::View>& card, const std::shared_ptr<uikit::View>& child,
                double top, const std::shared_ptr<uikit::View>& below, double gap) {
  using uikit::LayoutAttribute;
  using uikit::LayoutConstraint;
  using uikit::LayoutRelation;
  pinSides(card, child);
  pinTop(card, child, top);
  // No height is set, so the child takes whatever room lies between `top` and the sibling.
  child->addConstraint(LayoutConstraint::constraintWithItem(
      child, LayoutAttribute::bottom, LayoutRelation::equal, below, LayoutAttribute::top, 1, -gap));
}

// Fills `box` edge to edge.
void fill(const std::shared_ptr<uikit::View>& box, const std::shared_ptr<uikit::View>& child) {
  using uikit::LayoutAttribute;
  using uikit::LayoutConstraint;
  using uikit::LayoutRelation;
  child->setTranslatesAutoresizingMaskIntoConstraints(false);
  box->addSubview(child);
  // Zero constants on all four edges make the child exactly the box's size.
  for (auto edge :
       {LayoutAttribute::leading, LayoutAttribute::trailing, LayoutAttribute::top, LayoutAttribute::bottom}) {
    child->addConstraint(
        LayoutConstraint::constraintWithItem(child, edge, LayoutRelation::equal, box, edge, 1, 0));
  }
}

std::shared_ptr<uikit::Label> makeLabel(const char* text, double size, long lines) {
  auto label = std::make_shared<uikit::Label>();
  label->setText(localized(text));
  label->setFont(uikit::Font::systemFontOfSize(size));
  label->setTextAlignment(uikit::TextAlignment::center);
  // Zero lines lets the text wrap onto as many lines as it needs.
  label->setNumberOfLines(lines);
  return label;
}

std::shared_ptr<uikit::Button> makeButton(const char* title, const std::string& id) {
  auto button = std::make_shared<uikit::Button>();
  button->setTitle(localized(title), uikit::ControlState::normal);
  // Every popup button title uses the same 17-point system font.
  button->titleLabel()->setFont(uikit::Font::systemFontOfSize(17));
  button->setAccessibilityIdentifier(id);
  return button;
}

// The dimmed popup's blurred card: fixed width, `height` high, centred; the popup animates it as its blur.
std::shared_ptr<uikit::VisualEffectView> addCard(const std::shared_ptr<SplashWindow>& popup, double height) {
  using uikit::LayoutAttribute;
  using uikit::LayoutConstraint;
  using uikit::LayoutRelation;
  // Black at 40% opacity dims whatever lies behind the card.
  popup->setBackgroundColor(uikit::Color(0, 0, 0, 0.4));
  auto card = std::make_shared<uikit::VisualEffectView>(
      uikit::BlurEffect::effectWithStyle(uikit::BlurEffectStyle::light));
  card->setTranslatesAutoresizingMaskIntoConstraints(false);
  card->setAccessibilityIdentifier("popupCard");
  popup->addSubview(card);
  // The width and height constraints are kept and handed to the popup below so it can animate the
  // card's size.
  auto widthConstraint =
      LayoutConstraint::constraintWithItem(card, LayoutAttribute::width, LayoutRelation::equal, nullptr,
                                           LayoutAttribute::notAnAttribute, 1, kCardWidth);
  auto heightConstraint =
      LayoutConstraint::constraintWithItem(card, LayoutAttribute::height, LayoutRelation::equal, nullptr,
                                           LayoutAttribute::notAnAttribute, 1, height);
  card->addConstraint(widthConstraint);
  card->addConstraint(heightConstraint);
  popup->addConstraint(LayoutConstraint::constraintWithItem(
      card, LayoutAttribute::centerX, LayoutRelation::equal, popup, LayoutAttribute::centerX, 1, 0));
  popup->addConstraint(LayoutConstraint::constraintWithItem(
      card, LayoutAttribute::centerY, LayoutRelation::equal, popup, LayoutAttribute::centerY, 1, 0));
  popup->setBlur(card);
  popup->setBlurWidth(widthConstraint);
  popup->setBlurHeight(heightConstraint);
  return card;
}

uikit::Nib::Objects build(const PopupDesign& design, const std::shared_ptr<uikit::Object>& owner) {
  using uikit::LayoutAttribute;
  using uikit::LayoutConstraint;
  using uikit::LayoutRelation;
  // A zero rect unless the owner is a view, in which case the popup takes the owner's frame.
  auto frame = uikit::Rect{};
  if (auto view = std::dynamic_pointer_cast<uikit::View>(owner)) frame = view->frame();
  auto popup = std::make_shared<SplashWindow>(frame);
  // One for OK plus one for each optional button: "Rate" counts 3, "Push" 2 and "NoFavorites" 1.
  const int buttons = 1 + (design.no ? 1 : 0) + (design.later ? 1 : 0);
  // With 3 buttons the card is 176 + 156 + 12 = 344 high.
  auto card = addCard(popup, kButtonsTop + buttons * kButtonStep + 12);

  pin(card, makeLabel(design.title, 22, 2), 24, 28);

  // The buttons hang from the card's bottom, the last one lowest.
  double gap = kBottomGap + (buttons - 1) * kButtonStep;
  // The OK button hangs highest. For 3 buttons gap starts at 20 + 2 * 52 = 124, so on the 344-high
  // card OK spans 176 to 220.
  auto ok = makeButton(design.ok, "popupOK");
  ok->setBackgroundColor(uikit::Color(32 / 255.0, 151 / 255.0, 217 / 255.0, 1));
  ok->addTarget(popup, &SplashWindow::okButtonPress, uikit::ControlEvents::touchUpInside);
  pinToBottom(card, ok, gap, kButtonHeight);
  popup->setOkButton(ok);
  if (design.no) {
    // Each further button sits one step lower: "No" at gap 72 spans 228 to 272, and "Later" at gap
    // 20 spans 280 to 324.
    gap -= kButtonStep;
    auto no = makeButton(design.no, "popupNo");
    no->addTarget(popup, &SplashWindow::noButtonPress, uikit::ControlEvents::touchUpInside);
    pinToBottom(card, no, gap, kButtonHeight);
  }
  if (design.later) {
    gap -= kButtonStep;
    auto later = makeButton(design.later, "popupLater");
    // The later button's handler is the one named laberButtonPress.
    later->addTarget(popup, &SplashWindow::laberButtonPress, uikit::ControlEvents::touchUpInside);
    pinToBottom(card, later, gap, kButtonHeight);
    popup->setLaterButton(later);
  }
  auto message = makeLabel(design.message, 16, 0);
  // The message spans from 60 down to 16 above the OK button, so 60 to 160 whatever the button
  // count. It is added after the buttons because it is tied to the OK button.
  pinBetween(card, message, 60, ok, kMessageGap);
  // Read in the order seen: the title, the message, then the buttons.
  card->insertSubview(message, 1);
  return {popup};
}

// The consent popup: a title, the explanation with its privacy link in a panel, a line below it, and the
// OK and No buttons (the No button with an attributed title).
uikit::Nib::Objects buildConsent(const std::shared_ptr<uikit::Object>& owner) {
  using uikit::LayoutAttribute;
  using uikit::LayoutConstraint;
  using uikit::LayoutRelation;
  // The consent card's layout, top to bottom: panel from 60, 120 high; the line below it from 184;
  // the buttons from 228.
  constexpr double kPanelTop = 60;
  constexpr double kPanelHeight = 120;
  constexpr double kBottomTop = 184;
  constexpr double kConsentButtonsTop = 228;
  auto frame = uikit::Rect{};
  if (auto view = std::dynamic_pointer_cast<uikit::View>(owner)) frame = view->frame();
  auto popup = std::make_shared<GDRPView>(frame);
  // 228 + 2 * 52 + 12 = 344 high, room for two buttons.
  auto card = addCard(popup, kConsentButtonsTop + 2 * kButtonStep + 12);

  pin(card, makeLabel("Personalised ads", 22, 2), 24, 28);

  auto ok = makeButton("Yes, personalise", "popupOK");
  ok->setBackgroundColor(uikit::Color(32 / 255.0, 151 / 255.0, 217 / 255.0, 1));
  // Seen as its base SplashWindow, so the target has the class that the handler pointers belong
  // to.
  const std::shared_ptr<SplashWindow> window = popup;
  ok->addTarget(window, &SplashWindow::okButtonPress, uikit::ControlEvents::touchUpInside);
  // Gap 72 puts OK at 228 to 272.
  pinToBottom(card, ok, kBottomGap + kButtonStep, kButtonHeight);
  popup->setOkButton(ok);
  auto no = makeButton("No, thanks", "popupNo");
  no->setAttributedTitle(uikit::AttributedString(localized("No, thanks")), uikit::ControlState::normal);
  no->addTarget(window, &SplashWindow::noButtonPress, uikit::ControlEvents::touchUpInside);
  // Gap 20 puts No at 280 to 324, the lowest.
  pinToBottom(card, no, kBottomGap, kButtonHeight);

  auto bottom = makeLabel("You can change your answer in Settings.", 13, 2);
  bottom->setAccessibilityIdentifier("consentBottom");
  // Gap 228 - 184 - 32 = 12 above OK with height 32, so the line spans 184 to 216.
  pinBottom(card, bottom, ok, uikit::LayoutAttribute::top, kConsentButtonsTop - kBottomTop - 32, 32);
  auto panel = std::make_shared<uikit::View>();
  panel->setBackgroundColor(uikit::Color(1, 1, 1, 0.6));
  // Its bottom 184 - 60 - 120 = 4 above the line, so the panel spans 60 to 180, the 120 points of
  // kPanelHeight.
  pinBetween(card, panel, kPanelTop, bottom, kBottomTop - kPanelTop - kPanelHeight);
  // Starts at 260 by 120, the panel's size; the fill constraints below then hold it to the panel.
  auto text = std::make_shared<uikit::TextView>(uikit::Rect{0, 0, kCardWidth - 2 * kInset, kPanelHeight});
  text->setEditable(false);
  text->setFont(uikit::Font::systemFontOfSize(15));
  text->setAttributedText(uikit::AttributedString(
      localized("Ads keep Tesvane free. May our partners use your data to show you ads that suit you? "
                "Read how we use it in our Privacy Policy.")));
  text->setAccessibilityIdentifier("consentText");
  // The panel's size, whatever the card's scale.
  fill(panel, text);
  // Read in the order seen: the title, the explanation, the line below it, then the buttons.
  card->insertSubview(panel, 1);
  // Title at 0, panel at 1, line at 2, with the buttons after them.
  card->insertSubview(bottom, 2);

  // Unlike the table's popups, the consent popup is given its panel, text, bottom line and No
  // button.
  popup->setView(panel);
  popup->setTextView(text);
  popup->setBottomLabel(bottom);
  popup->setNoButton(no);
  return {popup};
}

}  // namespace

void registerPopupInterfaceFiles() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (const auto& design : kDesigns) {
      // Each builder keeps a reference to its row and builds from it each time the file is loaded.
      uikit::Nib::registerBuilder(design.name, [&design](const std::shared_ptr<uikit::Object>& owner) {
        return build(design, owner);
      });
    }
    // The consent popup is registered after the table's rows, under its own builder.
    uikit::Nib::registerBuilder("GDRP", buildConsent);
  });
}

}  // namespace tesvane
