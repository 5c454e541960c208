/*
 * Tests the popup catalogue. createSplash puts a named SplashWindow on a screen, and the popup
 * reports each button press to a block as a result code. Further tests cover the
 * one-popup-per-screen rule, unknown names, the card's spring-in and width scaling, and content
 * fitting the card on several phone widths. They also cover alert button order and answers, layout
 * of tappable agreement text, and per-device start and load pictures. The last two cover image
 * scaling and, through a second fixture, the dark theme and iPad rotation.
 */
#include <cmath>

#include "PopupsFixture.h"
#include "platform/foundation/Console.h"
#include "platform/uikit/AlertController.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/DeviceProfile.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Screen.h"
#include "support/SourceDir.h"

using namespace popups_test;
using tesvane::SplashWindow;

namespace {

// Records every result code a popup's block reports, in call order. The block captures this
// Answer, so it must stay alive while its popup is open.
struct Answer {
  std::vector<std::int64_t> results;
  tesvane::DataParseSingleton::PopupBlock block() {
    return [this](std::int64_t result, const std::shared_ptr<void>&) { results.push_back(result); };
  }
};

class PopupFactoryTest : public PopupsTest {};

TEST_F(PopupFactoryTest, EachButtonAnswersItsResultAndClosesThePopup) {
  const struct {
    const char* title;
    std::int64_t result;
  } cases[] = {{"Rate it", 1}, {"Not now", 0}, {"Not really", 2}};
  for (const auto& c : cases) {
    Answer answer;
    catalogue_->createSplash("Rate", shell_->home, answer.block());
    runFor(0.5);
    auto popup = popupOn(shell_->home);
    ASSERT_TRUE(popup) << c.title;
    EXPECT_EQ(popup->tag(), SplashWindow::kPopupTag);
    // answerPopup taps the button on whatever popup the home screen holds and runs queued work, so
    // the block and the close have both happened before the checks.
    ASSERT_TRUE(answerPopup(c.title)) << c.title;
    EXPECT_EQ(answer.results, std::vector<std::int64_t>{c.result}) << c.title;
    EXPECT_FALSE(popupOn(shell_->home)) << c.title;
    // Closed means done: the block is gone with the popup.
    EXPECT_FALSE(popup->endingBlock()) << c.title;
  }
}

TEST_F(PopupFactoryTest, ASecondPopupOnTheSameScreenIsDroppedWithoutAnAnswer) {
  Answer rate;
  Answer push;
  // The Push popup is requested first, so it is the one shown; the Rate request that follows finds
  // the screen taken.
  catalogue_->createSplash("Push", shell_->home, push.block());
  catalogue_->createSplash("Rate", shell_->home, rate.block());
  runFor(1);
  auto shown = popupOn(shell_->home);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->accessibilityIdentifier(), "popupPush");
  ASSERT_TRUE(answerPopup("Allow"));
  EXPECT_EQ(push.results, std::vector<std::int64_t>{1});
  // The dropped Rate request never calls its block.
  EXPECT_TRUE(rate.results.empty());
  // Once the first is gone the screen takes a popup again.
  catalogue_->createSplash("Rate", shell_->home, rate.block());
  runFor(1);
  EXPECT_TRUE(popupOn(shell_->home));
}

TEST_F(PopupFactoryTest, OkThatDoesNotCloseAnswersEveryPress) {
  Answer answer;
  catalogue_->createSplash("NewVersion", shell_->home, answer.block());
  runFor(1);
  auto popup = popupOn(shell_->home);
  ASSERT_TRUE(popup);
  // With this flag the OK-side button ("Update") reports 1 on each press and leaves the popup
  // open, while "Later" reports 2 and closes it.
  popup->setOkButtonNotClose(true);
  ASSERT_TRUE(answerPopup("Update"));
  ASSERT_TRUE(answerPopup("Update"));
  EXPECT_EQ(answer.results, (std::vector<std::int64_t>{1, 1}));
  EXPECT_TRUE(popupOn(shell_->home));
  ASSERT_TRUE(answerPopup("Later"));
  EXPECT_EQ(answer.results, (std::vector<std::int64_t>{1, 1, 2}));
  EXPECT_FALSE(popupOn(shell_->home));
}

TEST_F(PopupFactoryTest, AnUnknownPopupNameShowsNothingAndSaysSo) {
  // Captures console output so the log line for the unknown name can be checked.
  foundation::ConsoleCapture console;
  Answer answer;
  catalogue_->createSplash("NoSuchPopup", shell_->home, answer.block());
  runFor(1);
  EXPECT_FALSE(popupOn(shell_->home));
  EXPECT_TRUE(console.contains("popup NoSuchPopup has no interface file"));
}

TEST_F(PopupFactoryTest, TheCardSpringsFromOnePercentAndIsScaledForThePhoneWidth) {
  // No clock time passes between the request and popupOn, so the popup is attached to the screen
  // synchronously.
  catalogue_->createSplash("Rate", shell_->home, nullptr);
  auto popup = popupOn(shell_->home);
  ASSERT_TRUE(popup);
  auto card = popup->blur();
  ASSERT_TRUE(card);
  // Model values apply at once; what is on screen starts from the small card.
  EXPECT_NEAR(card->layer()->presentationLayer()->affineTransform().a, 0.01, 1e-9);
  runFor(0.5);
  // Half a second later the model transform's x-scale reads 1.
  EXPECT_EQ(card->transform().a, 1);
  // Designed for 414 pt: on this 375-pt phone a 300-pt card is 271.7 pt and a 17-pt title 15.4 pt.
  EXPECT_NEAR(popup->blurWidth()->constant(), 300 * 375.0 / 414, 1e-9);
  EXPECT_NEAR(popup->okButton()->titleLabel()->font().pointSize(), 17 * 375.0 / 414, 1e-9);
  EXPECT_NEAR(card->frame().size.width, 271.7, 0.05);
  // The popup covers the whole main screen and is the home view's topmost subview.
  EXPECT_EQ(popup->frame(), uikit::Screen::mainScreen().bounds());
  EXPECT_EQ(shell_->home->view()->subviews().back(), popup);
  EXPECT_EQ(popup->okButton()->titleLabel()->font().fontName(), "SFUIDisplay-Regular");
}

// The card shrinks with a phone's width; what is on it stays on it, on every phone size.
TEST_F(PopupFactoryTest, EveryPopupKeepsItsContentInsideItsCard) {
  // Each width gets a height of width × 2.165, e.g. 375 → 811.875 pt, so every case has the same
  // tall-phone proportions.
  const double widths[] = {320, 375, 414};
  for (double width : widths) {
    uikit::DeviceProfile phone;
    phone.screenSize = {width, width * 2.165};
    uikit::Device::currentDevice().applyProfile(phone);
    for (const char* name : {"Rate", "Rate2", "NoAllWallpapers", "NoFavorites", "PhotoAccess", "Push",
                             "Widget", "Widget1", "NewVersion", "GDRP"}) {
      catalogue_->createSplash(name, shell_->home, nullptr);
      auto popup = popupOn(shell_->home);
      ASSERT_TRUE(popup) << name;
      runFor(0.5);
      // Layout is forced so the card's subview frames reflect the constraints before they are
      // measured.
      popup->layoutIfNeeded();
      auto card = popup->blur();
      const auto bounds = card->bounds();
      std::vector<std::shared_ptr<uikit::View>> parts = card->subviews();
      for (std::size_t i = 0; i < parts.size(); ++i) {
        const auto f = parts[i]->frame();
        // Each check allows 0.01 pt of rounding on every edge of the card.
        EXPECT_GE(f.minX(), -0.01) << name << " " << width << " part " << i;
        EXPECT_GE(f.minY(), -0.01) << name << " " << width << " part " << i;
        EXPECT_LE(f.maxX(), bounds.size.width + 0.01) << name << " " << width << " part " << i;
        EXPECT_LE(f.maxY(), bounds.size.height + 0.01) << name << " " << width << " part " << i;
      }
      // Only popups that carry a consent text view get this check; its width must not exceed its
      // superview's.
      if (auto text = popup->viewWithAccessibilityIdentifier("consentText")) {
        EXPECT_LE(text->frame().size.width, text->superview()->bounds().size.width + 0.01) << width;
      }
      // The popup is removed and the clock advanced, otherwise the next createSplash on the same
      // screen would be dropped as a second popup.
      popup->removeFromSuperview();
      runFor(0.5);
    }
  }
  // The default device profile is restored for the rest of this test's run.
  uikit::Device::currentDevice().applyProfile(uikit::DeviceProfile{});
}

TEST_F(PopupFactoryTest, AlertButtonsFollowTheirLabels) {
  const struct {
    std::vector<std::string> labels;
    std::vector<std::string> shown;
    std::string tapped;
    std::int64_t answer;
  } cases[] = {
      {{}, {"OK"}, "OK", 0},
      {{"Close"}, {"Close"}, "Close", 0},
      {{"Cancel", "Yes"}, {"Yes", "Cancel"}, "Yes", 1},
      {{"Cancel", "Yes", "Ignored"}, {"Yes", "Cancel"}, "Cancel", 0},
  };
  for (const auto& c : cases) {
    std::vector<std::int64_t> answers;
    catalogue_->alertViewWithTitle("Title", "Message", shell_->home, c.labels,
                                   [&](std::int64_t index) { answers.push_back(index); });
    runFor(1);
    // The alert is found as the window's topmost presented controller; after the tap it must no
    // longer be there.
    auto alert = std::dynamic_pointer_cast<uikit::AlertController>(window_->topPresentedViewController());
    ASSERT_TRUE(alert);
    std::vector<std::string> shown;
    for (const auto& action : alert->actions()) shown.push_back(action.title);
    EXPECT_EQ(shown, c.shown);
    ASSERT_TRUE(alert->tapAction(c.tapped));
    runFor(1);
    EXPECT_EQ(answers, std::vector<std::int64_t>{c.answer});
    EXPECT_FALSE(std::dynamic_pointer_cast<uikit::AlertController>(window_->topPresentedViewController()));
  }
}

// One label of an agreement view: its text, whether it reacts to touch, and its tag, which the
// builder uses as the line number.
struct Line {
  std::string text;
  bool tappable;
  long line;
};

// Every subview of view must be a label; the cast result is used unchecked.
std::vector<Line> linesOf(const std::shared_ptr<uikit::View>& view) {
  std::vector<Line> out;
  for (const auto& subview : view->subviews()) {
    auto label = std::dynamic_pointer_cast<uikit::Label>(subview);
    // A label counts as tappable only if user interaction is enabled and at least one gesture
    // recognizer is attached.
    out.push_back({label->text(), label->isUserInteractionEnabled() && !label->gestureRecognizers().empty(),
                   label->tag()});
  }
  return out;
}

TEST_F(PopupFactoryTest, AgreementTextLaysOutLinksAndCentredLines) {
  int terms = 0;
  int privacy = 0;
  // The target is passed to the builder; building never fires either selector.
  auto target = std::make_shared<int>(0);
  // Segments are split at '#', and a segment starting with a tag that has an action here becomes a
  // link to that action.
  tesvane::DataParseSingleton::AgreeSelectors selectors{{"<tu>", [&] { ++terms; }},
                                                        {"<pp>", [&] { ++privacy; }}};
  // The view is 300 pt wide.
  const auto font = uikit::Font::systemFontOfSize(10);  // 5 pt a character
  auto view = std::make_shared<uikit::View>(uikit::Rect{0, 0, 300, 100});
  catalogue_->buildAgreeTextViewFromString(
      "By clicking the Submit button you agree to our #<tu>Terms and Conditions# and #<pp>Privacy Policy",
      view, selectors, font, uikit::Color::blackColor(), uikit::Color::blueColor(), target);
  auto lines = linesOf(view);
  ASSERT_EQ(lines.size(), 4u);
  // 47 characters at 5 pt give the 235-pt first label.
  EXPECT_EQ(lines[0].text, "By clicking the Submit button you agree to our ");
  EXPECT_FALSE(lines[0].tappable);
  EXPECT_EQ(lines[1].text, "Terms and Conditions");
  EXPECT_TRUE(lines[1].tappable);
  // The link did not fit after the 235-pt first label: it starts line 1, and " and " follows it there.
  EXPECT_EQ(lines[1].line, 1);
  EXPECT_EQ(lines[2].text, " and ");
  EXPECT_EQ(lines[3].text, "Privacy Policy");
  EXPECT_TRUE(lines[3].tappable);
  // Each line is centred on its own.
  for (long line = 0; line <= 1; ++line) {
    double left = 1e9;
    double right = -1e9;
    for (const auto& subview : view->subviews()) {
      if (subview->tag() != line) continue;
      left = std::min(left, subview->frame().minX());
      right = std::max(right, subview->frame().maxX());
    }
    EXPECT_NEAR(left, 300 - right, 1e-9) << "line " << line;
  }

  // Plain text where the tag has no action or no closing ">"; "&" always starts a line.
  catalogue_->buildAgreeTextViewFromString("<xx>Unknown#&Next line#<pp Broken", view, selectors, font,
                                           uikit::Color::blackColor(), uikit::Color::blueColor(), target);
  lines = linesOf(view);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].text, "<xx>Unknown");
  EXPECT_FALSE(lines[0].tappable);
  EXPECT_EQ(lines[1].text, "Next line");
  EXPECT_EQ(lines[1].line, 1);
  EXPECT_EQ(lines[2].text, "<pp Broken");
  EXPECT_FALSE(lines[2].tappable);
  // Neither build ran either action.
  EXPECT_EQ(terms + privacy, 0);
}

TEST_F(PopupFactoryTest, StartAndLoadScreenImagesFollowTheDevice) {
  // Registers a 1x1 image under a name and returns it, so the getters can be checked by pointer
  // identity against exactly that object.
  auto named = [](const std::string& name) {
    auto image = uikit::Image::solid({1, 1}, 1, 0, 0, 0);
    uikit::Image::registerNamed(name, image);
    return image;
  };
  const struct {
    uikit::UserInterfaceIdiom idiom;
    uikit::Size screen;
    double scale;
    const char* start;
    const char* load;
  } cases[] = {
      {uikit::UserInterfaceIdiom::phone, {375, 812}, 3, "StartScreen-X.png", "LoadScreen-X.png"},
      {uikit::UserInterfaceIdiom::phone, {390, 844}, 3, "StartScreen-6p.png", "LoadScreen-6p.png"},
      {uikit::UserInterfaceIdiom::phone, {320, 480}, 2, "StartScreen-6p.png", "LoadScreen-4.png"},
      {uikit::UserInterfaceIdiom::phone, {375, 667}, 2, "StartScreen-6p.png", "LoadScreen-6.png"},
      {uikit::UserInterfaceIdiom::pad, {1366, 1024}, 2, "StartScreeniPadHor-pro.png", "LoadScreenHor.png"},
      {uikit::UserInterfaceIdiom::pad, {768, 1024}, 1, "StartScreeniPad.png", "LoadScreen-m.png"},
  };
  for (const auto& c : cases) {
    // Named images are cleared per case so only this case's two names can be matched.
    uikit::Image::resetNamedImages();
    uikit::DeviceProfile profile;
    profile.idiom = c.idiom;
    profile.screenSize = c.screen;
    profile.scale = c.scale;
    uikit::Device::currentDevice().applyProfile(profile);
    uikit::Screen::mainScreen().setBounds({0, 0, c.screen.width, c.screen.height});
    uikit::Screen::mainScreen().setScale(c.scale);
    auto start = named(c.start);
    auto load = named(c.load);
    // A new catalogue per case, since a catalogue keeps the picture it first chose.
    auto fresh = std::make_shared<tesvane::DataParseSingleton>();
    EXPECT_EQ(fresh->getSplashScreenImage(), start) << c.start;
    EXPECT_EQ(fresh->getLoadScreenImage(), load) << c.load;
    // Chosen once and kept.
    EXPECT_EQ(fresh->getLoadScreenImage(), load) << c.load;
  }
  // A bundle without the pictures: none to show, and no failure.
  uikit::Image::resetNamedImages();
  // Pointing the resource directory at a folder that does not exist leaves both getters with
  // nothing; the directory and registry are reset after.
  uikit::Image::setResourceDirectory(testing_support::sourceDir() + "/no-such-images");
  EXPECT_FALSE(std::make_shared<tesvane::DataParseSingleton>()->getSplashScreenImage());
  EXPECT_FALSE(std::make_shared<tesvane::DataParseSingleton>()->getLoadScreenImage());
  uikit::Image::setResourceDirectory("");
  uikit::Image::resetNamedImages();
}

TEST_F(PopupFactoryTest, ScaledImagesKeepTheirAspectWithinTheLimits) {
  const struct {
    int width, height, outWidth, outHeight;
  } cases[] = {{4000, 3000, 400, 300}, {3000, 4000, 300, 400}, {300, 200, 300, 200}};
  for (const auto& c : cases) {
    auto image = uikit::Image::solid({double(c.width), double(c.height)}, 1, 1, 0, 0);
    auto scaled = tesvane::DataParseSingleton::scaleImage(image, 400, 400);
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->pixelWidth(), c.outWidth);
    EXPECT_EQ(scaled->pixelHeight(), c.outHeight);
    if (c.width <= 400 && c.height <= 400) {
      // An image already within the limits comes back as the same object, not a copy.
      EXPECT_EQ(scaled, image);
    }
  }
}

}  // namespace

namespace {

class PopupStyleTest : public PopupsTest {
 protected:
  // Applies a device profile, marks the home view for layout and lets a second pass so the change
  // has taken effect before a popup is shown.
  void useDevice(uikit::DeviceProfile profile) {
    uikit::Device::currentDevice().applyProfile(profile);
    shell_->home->view()->setNeedsLayout();
    runFor(1);
  }
  // Requests a popup with no answer block and waits a second, then returns whatever popup the home
  // screen holds, or null.
  std::shared_ptr<tesvane::SplashWindow> show(const std::string& name) {
    catalogue_->createSplash(name, shell_->home, nullptr);
    runFor(1);
    return popupOn(shell_->home);
  }
  // Collects only the direct label subviews; labels nested deeper are not included.
  static std::vector<std::shared_ptr<uikit::Label>> labelsIn(const std::shared_ptr<uikit::View>& view) {
    std::vector<std::shared_ptr<uikit::Label>> out;
    for (const auto& subview : view->subviews()) {
      if (auto label = std::dynamic_pointer_cast<uikit::Label>(subview)) out.push_back(label);
    }
    return out;
  }
};

TEST_F(PopupStyleTest, TheDarkThemeTurnsTextWhiteAndTheCardDark) {
  // Both styles run in one test, light first, each on a freshly applied profile.
  for (bool dark : {false, true}) {
    uikit::DeviceProfile profile;
    profile.darkStyle = dark;
    useDevice(profile);
    auto popup = show("Push");
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->blur()->effect()->style,
              dark ? uikit::BlurEffectStyle::dark : uikit::BlurEffectStyle::light);
    for (const auto& label : labelsIn(popup->blur())) {
      // Every card label is white exactly when the dark style is on.
      EXPECT_EQ(label->textColor() == uikit::Color::whiteColor(), dark) << label->text();
      EXPECT_EQ(label->font().fontName(), "SFUIDisplay-Regular");
    }
    EXPECT_EQ(
        popup->okButton()->titleColorForState(uikit::ControlState::normal) == uikit::Color::whiteColor(),
        dark);
    // The popup is closed, so the next iteration's popup is not dropped as a second one on the
    // screen.
    ASSERT_TRUE(answerPopup("Not now"));
  }
}

TEST_F(PopupStyleTest, OnAnIPadThePopupKeepsItsSizeAndFollowsRotation) {
  uikit::DeviceProfile pad;
  pad.idiom = uikit::UserInterfaceIdiom::pad;
  pad.screenSize = {768, 1024};
  pad.scale = 2;
  pad.safeAreaInsets = {20, 0, 0, 0};
  useDevice(pad);
  auto popup = show("Rate");
  ASSERT_TRUE(popup);
  // On the pad the card keeps its 300-pt design width, unlike the scaled width on a phone.
  EXPECT_EQ(popup->blurWidth()->constant(), 300);
  uikit::Device::currentDevice().rotate(uikit::DeviceOrientation::landscapeLeft);
  runFor(1);
  // After rotating to landscape the popup is centred on the 1024x768 screen, at 512, 384.
  EXPECT_EQ(popup->center(), (uikit::Point{512, 384}));
  // A closed popup no longer follows.
  ASSERT_TRUE(answerPopup("Not now"));
  uikit::Device::currentDevice().rotate(uikit::DeviceOrientation::portrait);
  runFor(1);
  // The closed popup still reports the landscape centre after rotating back.
  EXPECT_EQ(popup->center(), (uikit::Point{512, 384}));
}

}  // namespace
