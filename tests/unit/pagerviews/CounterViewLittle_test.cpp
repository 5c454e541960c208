/*
 * Tests the compact counter panel that opens into a slider group. The fixture loads a host view
 * from a registered nib builder, pins the counter inside it, gives the counter its width
 * constraint, its floating-label constraint and a recording delegate, then adds the host to the
 * window. Each test drives the counter through taps, control events or direct calls, uses runFor
 * between steps, and checks the delegate call order, constraint constants, aspect multipliers and
 * view alphas. TearDown drops the host and parts before the base fixture's teardown runs.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PagerViewsFixture.h"
#include "browsing/CounterViewLittle.h"
#include "browsing/PagerViewsInterfaceParts.h"
#include "platform/uikit/Nib.h"

namespace pagerviews_test {
namespace {

using tesvane::CounterViewLittle;
using uikit::LayoutAttribute;

// Records each callback as a string in call order, so tests compare whole sequences:
// counterViewLittleTouch is logged as "replan" and a slider change as "jump N".
class RecordingCounterDelegate : public tesvane::CounterViewLittleDelegate {
 public:
  void counterViewLittleStartTouch() override { calls.push_back("startTouch"); }
  void touchCounterViewLittle() override { calls.push_back("touch"); }
  void counterViewLittleTouch() override { calls.push_back("replan"); }
  void counterViewSliderValueChange(long value) override { calls.push_back("jump " + std::to_string(value)); }
  std::vector<std::string> calls;
};

class CounterViewLittleTest : public PagerViewsTest {
 protected:
  // Releases the fixture's strong references to the host and parts first, so the counter can be
  // freed before the base fixture tears down.
  void TearDown() override {
    host.reset();
    parts = {};
    PagerViewsTest::TearDown();
  }

  // The counter as the pager's interface file places it: woken by a load, its width following the screen.
  void placeCounter(bool inWindow = true) {
    // The builder is registered only for the load on the next line and removed right after it, so
    // a later placeCounter in the same test registers it again with a fresh host.
    uikit::Nib::registerBuilder("CounterHost", [this](const std::shared_ptr<uikit::Object>&) {
      host = std::make_shared<uikit::View>(uikit::Screen::mainScreen().bounds());
      parts = tesvane::buildCounterViewLittle();
      auto counter = parts.counter;
      host->addSubview(counter);
      // The compact width is a quarter of the host width, for example 103.5 on a 414-point screen;
      // the counter changes only this constraint's constant when it opens or closes.
      width = uikit::LayoutConstraint::constraintWithItem(counter, LayoutAttribute::width,
                                                          uikit::LayoutRelation::equal, host,
                                                          LayoutAttribute::width, 0.25, 0);
      host->addConstraints({counter->leadingAnchor().constraintEqualToAnchor(host->leadingAnchor(), 10),
                            counter->topAnchor().constraintEqualToAnchor(host->topAnchor(), 100), width});
      return uikit::Nib::Objects{host};
    });
    uikit::Nib::loadNibNamed("CounterHost");
    uikit::Nib::unregisterBuilder("CounterHost");
    // These setters need the counter the load just built, so they must come after loadNibNamed.
    counter()->setWidthConstraint(width);
    counter()->setCounterViewFloatingLabelLeadingConstraint(parts.floatingLabelLeading);
    counter()->setDelegate(delegate);
    // With inWindow false the host stays detached, and the refresh test shows that a detached
    // counter does not tick.
    if (inWindow) window()->addSubview(host);
    // Resolves the constraints now, so tests can read frame widths without running a layout pass
    // first.
    host->layoutIfNeeded();
  }
  const std::shared_ptr<CounterViewLittle>& counter() const { return parts.counter; }
  // Returns every height-to-width constraint on the counter; the tests expect exactly one, whose
  // multiplier switches between kOpenAspect and kClosedAspect.
  std::vector<std::shared_ptr<uikit::LayoutConstraint>> aspectConstraints() const {
    std::vector<std::shared_ptr<uikit::LayoutConstraint>> found;
    for (const auto& c : counter()->constraints()) {
      if (c->firstAttribute() == LayoutAttribute::height && c->secondAttribute() == LayoutAttribute::width) {
        found.push_back(c);
      }
    }
    return found;
  }
  // Alphas of the five views shown only while the counter is open; label is left out because it
  // fades the opposite way.
  std::vector<double> sliderGroupAlphas() const {
    auto c = counter();
    return {c->labelStart()->alpha(), c->slider()->alpha(), c->labelEnd()->alpha(), c->okButton()->alpha(),
            c->labelFloating()->alpha()};
  }

  std::shared_ptr<uikit::View> host;
  tesvane::CounterViewLittleParts parts;
  std::shared_ptr<uikit::LayoutConstraint> width;
  std::shared_ptr<RecordingCounterDelegate> delegate = std::make_shared<RecordingCounterDelegate>();
};

// Runs two device profiles that differ in screen width and system version, and so in blur style
// and corner radius. Tags 1 to 6 must each land on the expected outlet.
TEST_F(CounterViewLittleTest, WakesUpCompactOverARoundedBlurWithItsPartsFoundByTag) {
  struct Case {
    double screenWidth;
    const char* system;
    uikit::BlurEffectStyle blur;
  };
  for (const Case& c : {Case{414, "14.4", uikit::BlurEffectStyle::prominent},
                        Case{375, "9.3", uikit::BlurEffectStyle::light}}) {
    SCOPED_TRACE(c.system);
    auto profile = phone(c.screenWidth, 812);
    profile.systemVersion = c.system;
    useDevice(profile);
    placeCounter();
    auto view = counter();
    for (long tag = 1; tag <= 6; ++tag) {
      std::shared_ptr<uikit::View> outlet;
      switch (tag) {
        case 1:
          outlet = view->slider();
          break;
        case 2:
          outlet = view->labelStart();
          break;
        case 3:
          outlet = view->okButton();
          break;
        case 4:
          outlet = view->labelEnd();
          break;
        case 5:
          outlet = view->label();
          break;
        default:
          outlet = view->labelFloating();
          break;
      }
      ASSERT_NE(outlet, nullptr) << tag;
      EXPECT_EQ(outlet->tag(), tag);
    }
    EXPECT_FALSE(view->isBig());
    EXPECT_FALSE(view->slider()->isContinuous());
    EXPECT_EQ(view->slider()->minimumValue(), 1.0);
    EXPECT_EQ(view->slider()->actionCount(uikit::ControlEvents::valueChanged), 1u);
    EXPECT_EQ(view->slider()->actionCount(uikit::ControlEvents::touchDragExit), 1u);
    EXPECT_EQ(view->slider()->actionCount(uikit::ControlEvents::touchUpInside), 1u);
    EXPECT_EQ(view->okButton()->actionCount(uikit::ControlEvents::touchUpInside), 1u);
    EXPECT_EQ(view->labelFloating()->text(), "1");

    auto blur = view->backgroundView();
    ASSERT_NE(blur, nullptr);
    EXPECT_EQ(view->subviews().front(), blur) << "the blur lies behind everything";
    EXPECT_EQ(blur->effect()->style, c.blur);
    EXPECT_EQ(blur->frame(), view->bounds()) << "pinned to the panel";
    // The radius scales with screen width against 414: a 414-wide screen gives 5, a 375-wide one
    // about 4.53.
    const double radius = c.screenWidth / 414 * 5;
    EXPECT_DOUBLE_EQ(view->layer()->cornerRadius(), radius);
    EXPECT_DOUBLE_EQ(blur->layer()->cornerRadius(), radius);
    EXPECT_TRUE(blur->clipsToBounds());
    EXPECT_FALSE(view->clipsToBounds()) << "the shadow shows outside";
    EXPECT_EQ(view->layer()->shadowOffset(), (uikit::Size{0, 2}));
    // Compared with 0.4f widened to double, so the stored opacity must equal the single-precision
    // value, not 0.4 exactly.
    EXPECT_EQ(view->layer()->shadowOpacity(), static_cast<double>(0.4f));
    EXPECT_EQ(view->backgroundColor(), uikit::Color::clearColor());
    for (double alpha : sliderGroupAlphas()) EXPECT_EQ(alpha, 0.0);
    EXPECT_EQ(view->label()->alpha(), 1.0);
    // Detaches the host so the next case places a new counter in an empty window.
    host->removeFromSuperview();
  }
}

// A value one below a multiple of 7 (6, 13, 20, 27) rests one lower after a tick; other values
// stay. Neither case calls the delegate.
TEST_F(CounterViewLittleTest, TheSliderStepsBackFromEverySeventhPositionWithoutTellingAnyone) {
  placeCounter();
  auto slider = counter()->slider();
  slider->setMaximumValue(40);
  struct Case {
    double set;
    double rests;
  };
  for (const Case& c : {Case{6, 5}, Case{13, 12}, Case{20, 19}, Case{27, 26}, Case{5, 5}, Case{7, 7},
                        Case{14, 14}, Case{1, 1}}) {
    slider->setValue(c.set);
    runFor(0.11);  // one tick (0.1 in single precision is a hair over 0.1)
    EXPECT_EQ(slider->value(), c.rests) << c.set;
    // The floating label shows the resting value, not the value that was set.
    EXPECT_EQ(counter()->labelFloating()->text(), std::to_string(static_cast<long>(c.rests)));
  }
  EXPECT_TRUE(delegate->calls.empty());
}

// On release the delegate first gets the rounded value (5.6 gives "jump 6"), then startTouch. The
// tick afterwards applies the step-back rule, which moves 6 to 5.
TEST_F(CounterViewLittleTest, LettingGoOfTheSliderJumpsToTheRoundedPositionThenClearsTheWay) {
  placeCounter();
  auto slider = counter()->slider();
  slider->setMaximumValue(40);
  for (auto release : {uikit::ControlEvents::touchUpInside, uikit::ControlEvents::touchDragExit}) {
    delegate->calls.clear();
    slider->setValue(5.6);
    slider->sendActionsForControlEvents(uikit::ControlEvents::valueChanged | release);
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"jump 6", "startTouch"}));
    EXPECT_EQ(slider->value(), 6) << "told first";
    runFor(0.11);
    EXPECT_EQ(slider->value(), 5) << "then the thumb steps back";
  }
}

// Opening is staged: at the tap the compact label fades, one tick later the panel widens, and the
// slider group fades in after a further 0.2. Closing runs the same stages in reverse.
TEST_F(CounterViewLittleTest, ATapOpensTheSliderStepByStepAndOkClosesItTheSameWayBack) {
  placeCounter();
  const double compactWidth = counter()->frame().size.width;
  ASSERT_TRUE(uikit::TouchDispatcher::shared().tap(counter()));
  EXPECT_EQ(delegate->calls, (std::vector<std::string>{"touch", "replan"}));
  EXPECT_TRUE(counter()->isBig());
  EXPECT_EQ(counter()->label()->alpha(), 0.0) << "the compact label fades first";
  EXPECT_EQ(width->constant(), 0.0);

  runFor(0.11);
  // The width is a quarter of the host width plus 185, so the frame grows by exactly 185 over the
  // compact width.
  EXPECT_EQ(width->constant(), 185.0) << "then the panel widens";
  ASSERT_EQ(aspectConstraints().size(), 1u);
  EXPECT_EQ(aspectConstraints().front()->multiplier(), CounterViewLittle::kOpenAspect);
  EXPECT_EQ(counter()->frame().size.width, compactWidth + 185);
  for (double alpha : sliderGroupAlphas()) EXPECT_EQ(alpha, 0.0);

  runFor(0.2);
  for (double alpha : sliderGroupAlphas()) EXPECT_EQ(alpha, 1.0) << "and the slider group fades in";
  runFor(0.11);
  // The extra "replan" comes once the fade-in has finished.
  EXPECT_EQ(delegate->calls, (std::vector<std::string>{"touch", "replan", "replan"}));

  delegate->calls.clear();
  // A touch on an open counter only reports "touch"; it neither replans nor toggles.
  counter()->touchesEnded({}, uikit::Event{});
  EXPECT_EQ(delegate->calls, (std::vector<std::string>{"touch"})) << "an open counter stays open";

  delegate->calls.clear();
  // OK hides the slider group at once. The panel narrows and takes the closed aspect on the next
  // tick, and the label fades back in 0.3 later. Two replans are reported.
  counter()->okButton()->sendActionsForControlEvents(uikit::ControlEvents::touchUpInside);
  EXPECT_FALSE(counter()->isBig());
  for (double alpha : sliderGroupAlphas()) EXPECT_EQ(alpha, 0.0);
  runFor(0.11);
  EXPECT_EQ(width->constant(), 0.0);
  ASSERT_EQ(aspectConstraints().size(), 1u);
  EXPECT_EQ(aspectConstraints().front()->multiplier(), CounterViewLittle::kClosedAspect);
  EXPECT_EQ(counter()->label()->alpha(), 0.0);
  runFor(0.3);
  EXPECT_EQ(counter()->label()->alpha(), 1.0);
  EXPECT_EQ(counter()->frame().size.width, compactWidth);
  EXPECT_EQ(delegate->calls, (std::vector<std::string>{"replan", "replan"}));
}

// A landscape iPad opens only 100 wider, and its closed constant of -70 makes the compact panel 70
// narrower than a quarter width (256 − 70 = 186 on a 1024-wide screen). A portrait iPad and a
// landscape phone use 185 and 0.
TEST_F(CounterViewLittleTest, AnIPadOnItsSideWidensLess) {
  struct Case {
    uikit::DeviceProfile device;
    double open;
    double closed;
  };
  for (const Case& c :
       {Case{pad(1024, 768), 100, -70}, Case{pad(768, 1024), 185, 0}, Case{phone(896, 414), 185, 0}}) {
    useDevice(c.device);
    placeCounter();
    counter()->openAnimate();
    runFor(0.5);
    EXPECT_EQ(width->constant(), c.open);
    counter()->closeAnimate();
    runFor(0.5);
    EXPECT_EQ(width->constant(), c.closed);
    host->removeFromSuperview();
  }
}

// isRefreshing follows window membership. Off screen a value of 6 survives a full second, but once
// back in the window it steps to 5 on the next tick.
TEST_F(CounterViewLittleTest, TheRefreshRunsOnlyInAWindowAndNeverKeepsThePanelAlive) {
  placeCounter();
  auto slider = counter()->slider();
  slider->setMaximumValue(40);
  EXPECT_TRUE(counter()->isRefreshing());

  host->removeFromSuperview();
  EXPECT_FALSE(counter()->isRefreshing());
  slider->setValue(6);
  runFor(1);
  EXPECT_EQ(slider->value(), 6) << "no ticks off screen";

  window()->addSubview(host);
  EXPECT_TRUE(counter()->isRefreshing());
  runFor(0.11);
  EXPECT_EQ(slider->value(), 5);

  // Once the fixture drops its references, the weak pointer must expire, so the refresh holds no
  // strong reference to the counter. The final runFor lets ticks run after it is gone.
  std::weak_ptr<CounterViewLittle> weak = counter();
  host->removeFromSuperview();
  host.reset();
  parts = {};
  EXPECT_TRUE(weak.expired());
  runFor(0.5);
}

// In left-to-right layout the leading constant grows as the thumb moves toward the end; in
// right-to-left it shrinks.
TEST_F(CounterViewLittleTest, TheFloatingLabelFollowsTheThumbFromTheLeadingEnd) {
  for (bool rtl : {false, true}) {
    auto profile = phone(414, 896);
    profile.rightToLeft = rtl;
    useDevice(profile);
    placeCounter();
    counter()->openAnimate();
    runFor(0.5);
    auto slider = counter()->slider();
    slider->setMaximumValue(10);
    // floatingLabelUpdateFrame sets both the label text and its leading constant for the given
    // value.
    counter()->floatingLabelUpdateFrame(1);
    const double atStart = parts.floatingLabelLeading->constant();
    counter()->floatingLabelUpdateFrame(10);
    const double atEnd = parts.floatingLabelLeading->constant();
    EXPECT_EQ(counter()->labelFloating()->text(), "10");
    if (rtl) {
      EXPECT_GT(atStart, atEnd);
    } else {
      EXPECT_LT(atStart, atEnd);
    }
    const auto track = slider->trackRectForBounds(slider->bounds());
    const auto thumb = slider->thumbRectForBounds(slider->bounds(), track, 10);
    const double centre = thumb.origin.x + thumb.size.width / 2;
    const double half = counter()->labelFloating()->frame().size.width / 2;
    // The expected constant centres the label over the thumb at value 10, offset by 3 in
    // left-to-right layout and by 4 in right-to-left, where it is mirrored against the track
    // width.
    EXPECT_DOUBLE_EQ(atEnd, rtl ? track.size.width - (centre - half + 4) : centre - half - 3);
    host->removeFromSuperview();
  }
}

}  // namespace
}  // namespace pagerviews_test
