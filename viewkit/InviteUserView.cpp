/*
 * Builds and runs the beta-invitation popup. showInviteUser checks the remote config and a stored
 * flag, registers a code-built interface file under InviteUserView::kNibName and asks
 * DataParseSingleton to show it as a splash. The popup's submit path checks the fields, looks the
 * email up in a Parse sign-up class and saves a new record before calling the base OK action.
 * Keyboard notifications slide the card through its centre constraint, and layoutSubviews fills an
 * agreement container with linked text whose links open URLs from the bundle's info settings.
 * Asynchronous callbacks hold the view weakly, so answers that arrive after it is gone are
 * dropped.
 */
#include "viewkit/InviteUserView.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <string_view>

#include "catalogue/DataParseSingleton.h"
#include "catalogue/FoundationExtensions.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/parse/Config.h"
#include "platform/parse/Object.h"
#include "platform/parse/Query.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Nib.h"
#include "platform/uikit/Screen.h"

namespace tesvane {

namespace {

// Removes only the space character: " a b " becomes "ab", while tabs and newlines stay.
std::string withoutSpaces(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  return text;
}

// A null field reads as empty, which submitPress reports as an unfilled field.
std::string fieldText(const std::shared_ptr<uikit::TextField>& field) {
  return field ? withoutSpaces(field->text()) : std::string();
}

}  // namespace

// The whole text must read: local@domain.tld, local of [A-Za-z0-9._%+-], domain of [A-Za-z0-9.-], tld of 2 to
// 4 letters. Checked in one pass instead of a pattern engine: the text comes from the user.
bool InviteUserView::isValidEmail(const std::string& text) {
  // The length cap comes first, so no scan runs over an overlong text.
  if (text.size() > kMaxEmailLength) return false;
  const auto at = text.find('@');
  // The split is at the first '@'. A second '@' lands in the domain and fails its character check,
  // and an empty local part is rejected here.
  if (at == std::string::npos || at == 0) return false;
  const auto isAlnum = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
  const auto isAlpha = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
  const std::string local = text.substr(0, at);
  const std::string domain = text.substr(at + 1);
  if (!std::all_of(local.begin(), local.end(), [&](char c) {
        return isAlnum(c) || std::string_view("._%+-").find(c) != std::string_view::npos;
      }))
    return false;
  if (!std::all_of(domain.begin(), domain.end(), [&](char c) { return isAlnum(c) || c == '.' || c == '-'; }))
    return false;
  const auto dot = domain.rfind('.');
  if (dot == std::string::npos || dot == 0) return false;
  const std::string tld = domain.substr(dot + 1);
  return tld.size() >= 2 && tld.size() <= 4 && std::all_of(tld.begin(), tld.end(), isAlpha);
}

std::shared_ptr<uikit::ViewController> InviteUserView::viewController() const {
  // Climbs from this view's next responder and returns the nearest controller, or null if none is
  // found.
  for (auto responder = nextResponder(); responder; responder = responder->nextResponder()) {
    if (auto controller = std::dynamic_pointer_cast<uikit::ViewController>(responder)) return controller;
  }
  return nullptr;
}

void InviteUserView::awakeFromNib() {
  SplashWindow::awakeFromNib();
  auto& center = foundation::NotificationCenter::defaultCenter();
  // The observer blocks hold only a weak reference, so they never keep the popup alive; their
  // tokens are kept on the view.
  auto weak = weakSelf<InviteUserView>();
  addObserverToken(center.addObserverForName(
      uikit::Keyboard::willShowNotification, foundation::ObjectFilter::any(),
      foundation::NotificationCenter::Queue::Main, [weak](const foundation::Notification&) {
        if (auto self = weak.lock()) self->keyboardWillShow();
      }));
  addObserverToken(center.addObserverForName(
      uikit::Keyboard::willHideNotification, foundation::ObjectFilter::any(),
      foundation::NotificationCenter::Queue::Main, [weak](const foundation::Notification&) {
        if (auto self = weak.lock()) self->keyboardWillHide();
      }));
  // Lays out at once so layoutSubviews builds the agreement text while the container exists, then
  // lets the parent settle around the new size.
  setNeedsLayout();
  layoutIfNeeded();
  if (auto parent = superview()) parent->layoutIfNeeded();
}

// The agreement text already laid out stays; it is no longer rebuilt while the form moves.
void InviteUserView::keyboardWillShow() {
  containerView_.reset();
  const bool pad = uikit::Device::currentDevice().userInterfaceIdiom() == uikit::UserInterfaceIdiom::pad;
  // Negative offsets lift the card above the keyboard: 250 pt on an iPad and 150 pt elsewhere.
  // Hiding the keyboard returns it to 0.
  moveForm(pad ? -250 : -150);
}

void InviteUserView::keyboardWillHide() { moveForm(0); }

void InviteUserView::moveForm(double offset) {
  auto weak = weakSelf<InviteUserView>();
  // The block may run after the popup is gone, hence the lock. Calling layoutIfNeeded inside the
  // block animates the constraint change.
  uikit::View::animateWithDuration(0.2, [weak, offset] {
    auto self = weak.lock();
    if (!self) return;
    if (auto constraint = self->centerConstraint()) constraint->setConstant(offset);
    self->layoutIfNeeded();
  });
}

void InviteUserView::didAddSubview(const std::shared_ptr<uikit::View>& view) {
  SplashWindow::didAddSubview(view);
  // Each added subview triggers an immediate layout pass, which rebuilds the agreement text if its
  // container is still present.
  setNeedsLayout();
  layoutIfNeeded();
}

// Any tap that reaches the popup resigns the active field and dismisses the keyboard; the base
// handler is not called.
void InviteUserView::touchesEnded(const uikit::Touches&, const uikit::Event&) { endEditing(true); }

void InviteUserView::layoutSubviews() {
  SplashWindow::layoutSubviews();
  auto container = containerView();
  if (!container) return;
  const bool pad = uikit::Device::currentDevice().userInterfaceIdiom() == uikit::UserInterfaceIdiom::pad;
  // Phones scale the 12 pt size by width: at 375 pt wide the text is about 10.9 pt, while an iPad
  // keeps 12.
  const double size = pad ? 12 : 12 * uikit::Screen::mainScreen().bounds().size.width / 414;
  const uikit::Color grey(60 / 255.0, 60 / 255.0, 60 / 255.0, 1);
  auto weak = weakSelf<InviteUserView>();
  // Runs on every layout pass while the container is held, so the text is rebuilt each time. Each
  // tag is paired with a handler that reaches the view only through a weak reference.
  DataParseSingleton::sharedManager()->buildAgreeTextViewFromString(
      localized("By clicking the Submit button you agree to our #<tu>Terms and Conditions# and #<pp>Privacy "
                "Policy"),
      container,
      {{"<tu>",
        [weak] {
          if (auto self = weak.lock()) self->tapOnTermsOfServiceLink(nullptr);
        }},
       {"<pp>",
        [weak] {
          if (auto self = weak.lock()) self->tapOnPrivacyPolicyLink(nullptr);
        }}},
      uikit::Font::systemFontOfSize(size, uikit::FontWeight::light), grey, grey, self<InviteUserView>());
}

void InviteUserView::openSetting(const char* key) {
  // Reads from the main bundle's info dictionary; a missing, non-string or empty value is logged
  // and opens nothing.
  const auto link = foundation::Bundle::main().objectForInfoDictionaryKey(key);
  if (!link || !link->isString() || link->string().empty()) {
    foundation::print(std::string("Beta invitation: no ") + key + " in the settings");
    return;
  }
  DataParseSingleton::sharedManager()->openURL(link->string(), viewController());
}

void InviteUserView::tapOnTermsOfServiceLink(const std::shared_ptr<uikit::Button>&) {
  openSetting(kBetaTermsLinkSetting);
}

void InviteUserView::tapOnPrivacyPolicyLink(const std::shared_ptr<uikit::Button>&) {
  openSetting(kBetaPrivacyLinkSetting);
}

void InviteUserView::alert(const std::string& message) {
  // One OK button and no handler, presented from the nearest controller, which may be null.
  DataParseSingleton::sharedManager()->alertViewWithTitle(localized("Error"), message, viewController(),
                                                          {localized("OK")}, nullptr);
}

// The order is: all three fields filled, then the email's form, then uniqueness on the server, and
// only then the save.
void InviteUserView::submitPress(const std::shared_ptr<uikit::Button>& /*sender*/) {
  const std::string name = fieldText(nameTextField());
  const std::string surname = fieldText(surnameTextField());
  const std::string email = fieldText(emailTextField());
  if (name.empty() || surname.empty() || email.empty()) {
    alert(localized("Please, fill all fields"));
    return;
  }
  if (!isValidEmail(email)) {
    alert(localized("Please, enter a valid email"));
    return;
  }
  // One request at a time: the popup ignores touches until the answer.
  setUserInteractionEnabled(false);
  auto weak = weakSelf<InviteUserView>();
  // Asks for the first sign-up record whose email equals the trimmed text the user entered.
  parse::Query::queryWithClassName(kSignUpClass)
      .whereKeyEqualTo("email", foundation::Value(email))
      .getFirstObjectInBackgroundWithBlock(
          [weak, name, surname, email](const parse::ObjectPtr& found,
                                       std::optional<foundation::Error> error) {
            auto self = weak.lock();
            if (!self) return;
            if (found && !error) {
              // No save follows on this branch, so touches are turned back on here; otherwise the
              // save callback does it.
              self->setUserInteractionEnabled(true);
              self->alert(localized("Sorry, this email already exists"));
              return;
            }
            // A failed lookup counts as not registered.
            self->save(name, surname, email);
          });
}

void InviteUserView::save(const std::string& name, const std::string& surname, const std::string& email) {
  // A new record in the same class that the lookup searched, with three string fields.
  auto record = parse::Object::objectWithClassName(kSignUpClass);
  record->setObject(foundation::Value(name), "name");
  record->setObject(foundation::Value(surname), "surname");
  record->setObject(foundation::Value(email), "email");
  auto weak = weakSelf<InviteUserView>();
  record->saveInBackgroundWithBlock([weak](bool succeeded, std::optional<foundation::Error> error) {
    auto self = weak.lock();
    if (!self) return;
    // Touches come back on whether or not the save worked.
    self->setUserInteractionEnabled(true);
    if (!succeeded || error) {
      // The form stays open with what was typed; the user may submit again.
      foundation::print("Beta sign-up not saved: " +
                        (error ? error->localizedDescription : std::string("no answer")));
      return;
    }
    auto& defaults = foundation::UserDefaults::standard();
    // The flag is saved again and flushed before the base OK action runs.
    defaults.setBool(true, kInvitedKey);
    defaults.synchronize();
    self->okButtonPress(nullptr);
  });
}

namespace {

std::shared_ptr<uikit::TextField> makeField(const std::string& placeholder, const char* id, double top) {
  // Fields are 260 pt wide with 20 pt margins on the 300 pt card; at tops 20, 64 and 108 with a
  // height of 36 they leave 8 pt gaps.
  auto field = std::make_shared<uikit::TextField>(uikit::Rect{{20, top}, {260, 36}});
  field->setPlaceholder(placeholder);
  field->setAccessibilityIdentifier(id);
  return field;
}

std::shared_ptr<uikit::Button> makeButton(const std::string& title, const char* id, double top) {
  // Buttons at 160, 212 and 264 with a height of 44 keep the 8 pt gaps; the agreement box at 312
  // ends at 352, inside the 360 pt card.
  auto button = std::make_shared<uikit::Button>(uikit::Rect{{20, top}, {260, 44}});
  button->setTitle(title, uikit::ControlState::normal);
  button->setAccessibilityIdentifier(id);
  return button;
}

uikit::Nib::Objects buildInviteUser(const std::shared_ptr<uikit::Object>& owner) {
  auto frame = uikit::Rect{};
  // The popup takes the owner's frame when the owner is a view, and a zero rect otherwise.
  if (auto view = std::dynamic_pointer_cast<uikit::View>(owner)) frame = view->frame();
  auto popup = std::make_shared<InviteUserView>(frame);
  popup->setBackgroundColor(uikit::Color(0, 0, 0, 0.4));
  auto card = std::make_shared<uikit::View>(uikit::Rect{{0, 0}, {300, 360}});
  card->setAccessibilityIdentifier("popupCard");
  popup->addSubview(card);
  // The form sits in the middle; the keyboard moves it up by the centre constraint's offset.
  card->setTranslatesAutoresizingMaskIntoConstraints(false);
  auto centerY = card->centerYAnchor().constraintEqualToAnchor(popup->centerYAnchor());
  uikit::LayoutConstraint::activateConstraints(
      {card->centerXAnchor().constraintEqualToAnchor(popup->centerXAnchor()), centerY,
       card->widthAnchor().constraintEqualToConstant(300),
       card->heightAnchor().constraintEqualToConstant(360)});
  // Kept on the popup so that moveForm can change this constraint's constant.
  popup->setCenterConstraint(centerY);
  auto name = makeField(localized("Name"), "inviteName", 20);
  auto surname = makeField(localized("Surname"), "inviteSurname", 64);
  auto email = makeField(localized("E-mail"), "inviteEmail", 108);
  for (const auto& field : {name, surname, email}) card->addSubview(field);
  popup->setNameTextField(name);
  popup->setSurnameTextField(surname);
  popup->setEmailTextField(email);
  auto submit = makeButton(localized("Submit"), "inviteSubmit", 160);
  submit->addTarget(popup, &InviteUserView::submitPress, uikit::ControlEvents::touchUpInside);
  card->addSubview(submit);
  auto no = makeButton(localized("Not now"), "popupNo", 212);
  // The member pointer belongs to SplashWindow, so the target is passed as a SplashWindow pointer.
  no->addTarget(std::static_pointer_cast<SplashWindow>(popup), &SplashWindow::noButtonPress,
                uikit::ControlEvents::touchUpInside);
  card->addSubview(no);
  auto later = makeButton(localized("Later"), "popupLater", 264);
  later->addTarget(std::static_pointer_cast<SplashWindow>(popup), &SplashWindow::laberButtonPress,
                   uikit::ControlEvents::touchUpInside);
  card->addSubview(later);
  popup->setLaterButton(later);
  auto agreement = std::make_shared<uikit::View>(uikit::Rect{{20, 312}, {260, 40}});
  agreement->setAccessibilityIdentifier("inviteAgreement");
  card->addSubview(agreement);
  popup->setContainerView(agreement);
  // The popup is the only top-level object the interface file yields.
  return {popup};
}

}  // namespace

bool showInviteUser(const std::shared_ptr<uikit::ViewController>& visible,
                    const std::shared_ptr<uikit::ViewController>& center) {
  const auto allowed = parse::Config::currentConfig()->objectForKey("isInviteUsers");
  // The config value must be a true boolean; a missing value or any other type means no
  // invitation.
  if (!allowed || !allowed->isBool() || !allowed->boolValue()) return false;
  auto& defaults = foundation::UserDefaults::standard();
  if (defaults.boolForKey(InviteUserView::kInvitedKey)) return false;
  // Marked before anything shows: at most one invitation per installation, whatever the answer.
  defaults.setBool(true, InviteUserView::kInvitedKey);
  defaults.synchronize();
  // The builder must be registered before createSplash loads the interface by this name.
  registerInviteUserInterfaceFile();
  std::weak_ptr<uikit::ViewController> weakCenter = center;
  DataParseSingleton::sharedManager()->createSplash(
      InviteUserView::kNibName, visible, [weakCenter](std::int64_t result, const std::shared_ptr<void>&) {
        // A zero result opens nothing. Any other result opens the invitation link in the centre
        // controller, which is held weakly and may be null by then.
        if (result == 0) return;
        const auto link = foundation::Bundle::main().objectForInfoDictionaryKey(kBetaInvitationLinkSetting);
        if (!link || !link->isString() || link->string().empty()) {
          foundation::print("Beta invitation: no invitation link in the settings");
          return;
        }
        DataParseSingleton::sharedManager()->openURL(link->string(), weakCenter.lock());
      });
  return true;
}

void registerInviteUserInterfaceFile() {
  static std::once_flag once;
  // call_once keeps registration to a single time, even when calls arrive concurrently.
  std::call_once(once, [] { uikit::Nib::registerBuilder(InviteUserView::kNibName, buildInviteUser); });
}

}  // namespace tesvane
