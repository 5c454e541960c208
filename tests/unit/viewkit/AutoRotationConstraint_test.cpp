/*
 * Tests a constraint that switches its constant between a portrait value and a landscape value as
 * the interface orientation changes. fromNib mimics loading from an interface file: it sets the
 * items, a constant of 7 and the keyed values, then adds the constraint to the container. Each
 * test decides whether to call awakeFromNib itself, because the tests show that only that call
 * starts the orientation handling. The cases cover the pad-only flag on a phone, the switching
 * itself, a constraint never woken, and removal of the observer when the constraint is freed.
 */
#include <gtest/gtest.h>

#include <memory>

#include "catalogue/DeviceGlobals.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/View.h"
#include "tests/unit/viewkit/ViewKitFixture.h"
#include "viewkit/AutoRotationConstraint.h"

using tesvane::AutoRotationConstraint;
using uikit::DeviceOrientation;
using uikit::LayoutAttribute;

class AutoRotationConstraintTest : public viewkit_test::ViewKitTest {
 protected:
  // A constraint as an interface file makes it: first item inside a container, attributes set by key.
  std::shared_ptr<AutoRotationConstraint> fromNib(bool ipadOnly) {
    auto constraint = std::make_shared<AutoRotationConstraint>();
    constraint->setFirstItem(view, LayoutAttribute::top);
    constraint->setSecondItem(container, LayoutAttribute::top);
    constraint->setConstant(7);
    constraint->setValueForKey("ipadOnly", ipadOnly);
    constraint->setValueForKey("landscape", 100.0);
    constraint->setValueForKey("portrait", 20.0);
    container->addConstraint(constraint);
    return constraint;
  }
  // The container matches the default 375×812 screen; SetUp places view inside it so both
  // constraint items share an ancestor.
  std::shared_ptr<uikit::View> container = std::make_shared<uikit::View>(uikit::Rect(0, 0, 375, 812));
  std::shared_ptr<uikit::View> view = std::make_shared<uikit::View>(uikit::Rect(0, 0, 10, 10));
  void SetUp() override {
    ViewKitTest::SetUp();
    container->addSubview(view);
  }
};

TEST_F(AutoRotationConstraintTest, IPadOnlyOnAPhoneKeepsItsConstantAndNeverObserves) {
  // The device facts this check reads are cached for the process, so the test only holds if they
  // were first read on a phone; the message says so otherwise.
  ASSERT_FALSE(tesvane::isIPad()) << "the process's device facts were first read on an iPad";
  auto& center = foundation::NotificationCenter::defaultCenter();
  auto before = center.observerCount();
  auto constraint = fromNib(true);
  constraint->awakeFromNib();
  // Unchanged observer count: a pad-only constraint on a phone registers nothing when it wakes.
  EXPECT_EQ(center.observerCount(), before);
  uikit::Device::currentDevice().rotate(DeviceOrientation::landscapeLeft);
  EXPECT_EQ(constraint->constant(), 7);
}

TEST_F(AutoRotationConstraintTest, FollowsTheInterfaceOrientation) {
  auto constraint = fromNib(false);
  constraint->awakeFromNib();
  // Waking applies the portrait value at once, replacing the nib constant 7.
  EXPECT_EQ(constraint->constant(), 20);
  // Layout is settled first, so the needsLayout seen afterwards can only come from the rotation.
  container->layoutIfNeeded();
  uikit::Device::currentDevice().rotate(DeviceOrientation::landscapeRight);
  EXPECT_EQ(constraint->constant(), 100);
  EXPECT_TRUE(container->needsLayout());
  // Lying flat keeps the interface in landscape.
  uikit::Device::currentDevice().rotate(DeviceOrientation::faceUp);
  EXPECT_EQ(constraint->constant(), 100);
  uikit::Device::currentDevice().rotate(DeviceOrientation::portrait);
  EXPECT_EQ(constraint->constant(), 20);
}

TEST_F(AutoRotationConstraintTest, MadeInCodeItNeverSwitches) {
  auto constraint = fromNib(false);
  uikit::Device::currentDevice().rotate(DeviceOrientation::landscapeRight);
  // Never woken, it has no observer, so the rotation leaves the constant at 7.
  EXPECT_EQ(constraint->constant(), 7);
}

TEST_F(AutoRotationConstraintTest, StopsObservingWhenFreed) {
  auto& center = foundation::NotificationCenter::defaultCenter();
  auto before = center.observerCount();
  {
    auto constraint = fromNib(false);
    constraint->awakeFromNib();
    EXPECT_EQ(center.observerCount(), before + 1);
    container->removeConstraint(constraint);
  }
  // After the container no longer holds the constraint and the local goes out of scope, the count
  // is back to its old value, showing the observer went with the object.
  EXPECT_EQ(center.observerCount(), before);
  uikit::Device::currentDevice().rotate(DeviceOrientation::landscapeRight);  // must not reach a freed object
}
