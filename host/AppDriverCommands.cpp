/*
 * Carries out the two app-specific driver commands by laying a view over whichever controller is
 * in front. execute switches on the command kind: tutorial and native-ad run here and either
 * report success or fill the error text. Any other kind returns no value, so the caller can offer
 * it elsewhere. Both commands first walk from the key window's root through presented controllers
 * to find the front screen.
 */
#include "host/AppDriverCommands.h"

#include "ads/AdmobNativeView.h"
#include "browsing/WallpapesCollectionView.h"
#include "firstrun/TutorialView.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/Window.h"

namespace tesvane::host {

namespace {

// The controller in front: the key window's root, or what it presents, all the way up.
std::shared_ptr<uikit::ViewController> frontScreen() {
  auto window = uikit::Application::sharedApplication().keyWindow();
  auto screen = window ? window->rootViewController() : nullptr;
  while (screen && screen->presentedViewController()) screen = screen->presentedViewController();
  return screen;
}

bool showTutorial(std::string& error) {
  auto screen = frontScreen();
  // With no key window or no root controller there is nothing to show over, so the command fails
  // and says why.
  if (!screen) {
    error = "no screen to show the tutorial over";
    return false;
  }
  tesvane::TutorialView::showOver(screen->view(), {});
  return true;
}

bool showNativeAd(const DriverExtension::Sink& out, std::string& error) {
  auto screen = frontScreen();
  if (!screen) {
    error = "no screen to show a native ad over";
    return false;
  }
  // Configured as a native-ad cell does it: one card, then on every configuration a new request and the
  // last ad received.
  auto card = std::dynamic_pointer_cast<tesvane::AdmobNativeView>(
      screen->view()->viewWithTag(WallpapesCollectionView::kNativeAdTag));
  // A card already tagged on this screen is reused, so repeating the command reconfigures one card
  // instead of stacking new ones.
  if (!card) {
    card = tesvane::AdmobNativeView::make({});
    card->setNeedResize(true);
    card->setTag(WallpapesCollectionView::kNativeAdTag);
    card->setRootViewController(screen);
    screen->view()->addSubview(card);
  }
  card->setFrame(
      {0, 0, uikit::Screen::mainScreen().bounds().size.width, tesvane::AdmobNativeView::kCellHeight});
  card->refreshAd();
  card->loadLastNativeAd();
  // The card's alpha decides the line: above zero it reports the headline text, otherwise the
  // none-received message.
  out(card->alpha() > 0 ? "native ad: " + card->headlineView()->text() : "native ad: none received yet");
  return true;
}

}  // namespace

std::optional<bool> AppDriverCommands::execute(const DriverCommand& command, const Sink& out,
                                               std::string& error) {
  switch (command.kind) {
    case DriverCommand::Kind::Tutorial:
      return showTutorial(error);
    case DriverCommand::Kind::NativeAd:
      return showNativeAd(out, error);
    // No value here is distinct from false: it means this extension does not handle the kind at
    // all.
    default:
      return std::nullopt;
  }
}

}  // namespace tesvane::host
