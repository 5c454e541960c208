/*
 * Exercises the control classes through their public calls: target-action dispatch on a button,
 * per-state titles and images, slider geometry, clamping and release reporting, switch toggling,
 * page control clamping and dots, and picker row selection. Each test builds a control, drives it
 * as code or as a simulated user would, and compares what the registered actions, recorded logs or
 * getters report afterwards. User-driven changes such as toggle, drag, release and userSelect are
 * expected to send events, while setters called from code are expected to stay silent.
 */
#include <string>
#include <vector>

#include "UIKitFixture.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/PageControl.h"
#include "platform/uikit/PickerView.h"
#include "platform/uikit/Slider.h"
#include "platform/uikit/Switch.h"

using namespace uikit;

namespace {

class ControlsTest : public uikit_test::UIKitTest {};

// Records each call as "name.action" into a log it does not own, so the vector must outlive every
// call the control makes to this target.
class Target {
 public:
  explicit Target(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
  void pressed(const std::shared_ptr<Control>&) { log_->push_back(name_ + ".pressed"); }
  void changed() { log_->push_back(name_ + ".changed"); }

 private:
  std::vector<std::string>* log_;
  std::string name_;
};

// The duplicate b/pressed/touchUpInside triple is dropped, while b/changed is a different action
// and is kept, giving the order b.pressed, a.pressed, b.changed. After a.reset() the button must
// not keep a alive or call it.
TEST_F(ControlsTest, ActionsRunInOrderAddedAndIdenticalTriplesOnce) {
  std::vector<std::string> log;
  auto a = std::make_shared<Target>(&log, "a");
  auto b = std::make_shared<Target>(&log, "b");
  auto button = std::make_shared<Button>();
  button->addTarget(b, &Target::pressed, ControlEvents::touchUpInside);
  button->addTarget(a, &Target::pressed, ControlEvents::touchUpInside | ControlEvents::valueChanged);
  button->addTarget(b, &Target::pressed, ControlEvents::touchUpInside);  // the same triple again
  button->addTarget(b, &Target::changed, ControlEvents::touchUpInside);  // another action of b
  button->sendActionsForControlEvents(ControlEvents::touchUpInside);
  EXPECT_EQ(log, (std::vector<std::string>{"b.pressed", "a.pressed", "b.changed"}));
  log.clear();
  a.reset();  // a target that is gone gets nothing
  // Both event bits are sent at once, yet each of b's actions is expected exactly once, not once
  // per matching bit.
  button->sendActionsForControlEvents(ControlEvents::touchUpInside | ControlEvents::valueChanged);
  EXPECT_EQ(log, (std::vector<std::string>{"b.pressed", "b.changed"}));
}

// One combination of state flags, with the title and image name the button should show for it.
struct StateCase {
  bool selected, highlighted, enabled;
  const char* title;
  const char* image;
};

class ButtonStateTest : public ControlsTest, public ::testing::WithParamInterface<StateCase> {};

// Only normal, selected and disabled have values here, so a highlighted button falls back:
// highlighted alone shows "Save"/"heart", and selected plus highlighted shows the selected
// "Saved"/"heart.fill". A disabled button has an image but no title of its own, so it shows
// "heart.grey" with "Save".
TEST_P(ButtonStateTest, ShowsTheStatesValueOrTheNormalOne) {
  auto button = std::make_shared<Button>(Rect(0, 0, 100, 40));
  button->setTitle("Save", ControlState::normal);
  button->setTitle("Saved", ControlState::selected);
  button->setImage(Image::solid(Size{10, 10}, 1, 0, 0, 0, 1, "heart"), ControlState::normal);
  button->setImage(Image::solid(Size{10, 10}, 1, 0, 0, 0, 1, "heart.fill"), ControlState::selected);
  button->setImage(Image::solid(Size{10, 10}, 1, 0, 0, 0, 1, "heart.grey"), ControlState::disabled);
  const auto& c = GetParam();
  button->setSelected(c.selected);
  button->setHighlighted(c.highlighted);
  button->setEnabled(c.enabled);
  EXPECT_EQ(button->currentTitle().value_or(""), c.title);
  EXPECT_EQ(button->currentImage()->name(), c.image);
  // The title label's text is expected to follow the chosen title, not only currentTitle().
  EXPECT_EQ(button->titleLabel()->text(), c.title);
}

INSTANTIATE_TEST_SUITE_P(States, ButtonStateTest,
                         ::testing::Values(StateCase{false, false, true, "Save", "heart"},
                                           StateCase{true, false, true, "Saved", "heart.fill"},
                                           StateCase{false, true, true, "Save", "heart"},
                                           StateCase{true, true, true, "Saved", "heart.fill"},
                                           StateCase{false, false, false, "Save", "heart.grey"}));

// With width 204 the track is inset 2 on each side (200 wide), 2 high and centred: (30-2)/2 = 14.
// Value 15 is half of 10..20, so the thumb x is 2 + 0.5·(200-20) = 92 and y is (30-20)/2 = 5. At
// 20 the thumb sits at 182, so its maxX 202 meets the track's end. setValue(25) is clamped to the
// maximum.
TEST_F(ControlsTest, SliderGeometryAndClamping) {
  auto slider = std::make_shared<Slider>(Rect(0, 0, 204, 30));
  slider->setThumbImage(Image::solid(Size{20, 20}, 1, 1, 1, 1), ControlState::normal);
  slider->setMinimumValue(10);
  slider->setMaximumValue(20);
  slider->setValue(25);
  EXPECT_EQ(slider->value(), 20);
  Rect track = slider->trackRectForBounds(slider->bounds());
  EXPECT_EQ(track, Rect(2, 14, 200, 2));
  EXPECT_EQ(slider->thumbRectForBounds(slider->bounds(), track, 15), Rect(92, 5, 20, 20));
  EXPECT_EQ(slider->thumbRectForBounds(slider->bounds(), track, 20).maxX(), 202);
}

// When not continuous, drags send nothing and release sends one event. When continuous, each drag
// sends one event and release adds none, so the count goes from 1 to 3.
TEST_F(ControlsTest, NonContinuousSliderReportsOnRelease) {
  auto slider = std::make_shared<Slider>(Rect(0, 0, 200, 30));
  int changes = 0;
  slider->addAction([&](Control&) { ++changes; }, ControlEvents::valueChanged);
  slider->setContinuous(false);
  slider->drag(0.3);
  slider->drag(0.6);
  EXPECT_EQ(changes, 0);
  slider->release();
  EXPECT_EQ(changes, 1);
  slider->setContinuous(true);
  slider->drag(0.7);
  slider->drag(0.8);
  slider->release();
  EXPECT_EQ(changes, 3);
  EXPECT_DOUBLE_EQ(slider->value(), 0.8);
}

// Only toggle() reports. setOn(false) changes the state silently, so the second toggle turns it on
// again and reports true a second time.
TEST_F(ControlsTest, SwitchToggleSendsValueChanged) {
  auto sw = std::make_shared<Switch>();
  std::vector<bool> seen;
  sw->addAction([&](Control& c) { seen.push_back(static_cast<Switch&>(c).isOn()); },
                ControlEvents::valueChanged);
  sw->toggle();
  sw->setOn(false);  // code changes send nothing
  sw->toggle();
  EXPECT_EQ(seen, (std::vector<bool>{true, true}));
}

// A page of 9 is clamped to the last page, 3, and -2 is clamped to 0. There is one dot subview per
// page, and dot 0 is the current page, so it takes the current-page tint. Lowering the page count
// removes the extra dots.
TEST_F(ControlsTest, PageControlClampsAndKeepsOneDotAPage) {
  auto pc = std::make_shared<PageControl>(Rect(0, 0, 200, 37));
  pc->setNumberOfPages(4);
  pc->setCurrentPageIndicatorTintColor(Color::redColor());
  pc->setCurrentPage(9);
  EXPECT_EQ(pc->currentPage(), 3);
  pc->setCurrentPage(-2);
  EXPECT_EQ(pc->currentPage(), 0);
  ASSERT_EQ(pc->subviews().size(), 4u);
  EXPECT_EQ(pc->subviews()[0]->backgroundColor(), Color::redColor());
  pc->setNumberOfPages(2);
  EXPECT_EQ(pc->subviews().size(), 2u);
}

// Acts as both data source and delegate: one component of three rows titled row·10, and it records
// the rows a user picks.
class Numbers : public PickerViewDataSource, public PickerViewDelegate {
 public:
  long numberOfComponentsInPickerView(PickerView&) override { return 1; }
  long numberOfRowsInComponent(PickerView&, long) override { return 3; }
  std::optional<std::string> titleForRow(PickerView&, long row, long) override {
    return std::to_string(row * 10);
  }
  void didSelectRow(PickerView&, long row, long) override { picked.push_back(row); }
  std::vector<long> picked;
};

// Rows 5 and -1 lie outside 0..2 and are ignored, so the selection stays at 2. userSelect reports
// whether the row was accepted, and only the accepted row 1 reaches didSelectRow.
TEST_F(ControlsTest, PickerIgnoresRowsOutOfRange) {
  auto picker = std::make_shared<PickerView>(Rect(0, 0, 300, 200));
  auto numbers = std::make_shared<Numbers>();
  picker->setDataSource(numbers);
  picker->setDelegate(numbers);
  picker->selectRow(2, 0, false);
  picker->selectRow(5, 0, false);
  picker->selectRow(-1, 0, false);
  EXPECT_EQ(picker->selectedRowInComponent(0), 2);
  EXPECT_TRUE(numbers->picked.empty());  // code selections are not reported
  EXPECT_TRUE(picker->userSelect(1));
  EXPECT_FALSE(picker->userSelect(3));
  EXPECT_EQ(numbers->picked, std::vector<long>{1});
  // The cast gives null if the row view is not a Label, and the ASSERT then stops the test before
  // text() is called.
  auto shown = std::dynamic_pointer_cast<Label>(picker->viewForRow(1, 0));
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->text(), "10");
}

}  // namespace
