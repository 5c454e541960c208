/*
 * Tests interface loading through a builder registered under "Card". The builder makes a small
 * view tree with a label and a height constraint, sets values by key, connects the root's outlet
 * and the owner's title, and returns only the root. The loader then wakes the objects. gWoken
 * records that order, and SetUp clears it and registers the builder while TearDown unregisters it.
 * Death tests check the aborts for an unknown file name, a root of the owner's own class and
 * unknown storyboard identifiers. ScopedStoryboardController replaces a storyboard entry for its
 * scope and puts it back afterwards.
 */
#include <string>
#include <vector>

#include "UIKitFixture.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Nib.h"
#include "platform/uikit/Storyboard.h"
#include "support/ScopedStoryboardController.h"

using namespace uikit;

namespace {

// Wake order across all objects of one load; cleared in SetUp so each test starts empty.
std::vector<std::string> gWoken;

class WakingView : public View {
 public:
  explicit WakingView(std::string name) : name_(std::move(name)) {}
  // Appends "+outlet" only if the outlet still resolves when this view wakes, which shows outlets
  // were set first.
  void awakeFromNib() override {
    // Outlets are connected before anything wakes.
    gWoken.push_back(name_ + (outlet.lock() ? "+outlet" : ""));
  }
  std::weak_ptr<View> outlet;

 private:
  std::string name_;
};

class WakingConstraint : public LayoutConstraint {
 public:
  void awakeFromNib() override { gWoken.push_back("constraint"); }
};

class Owner : public Object {
 public:
  std::string className() const override { return "Owner"; }
  std::shared_ptr<Label> title;
};

class NibTest : public uikit_test::UIKitTest {
 protected:
  void SetUp() override {
    UIKitTest::SetUp();
    gWoken.clear();
    // owner may be null or some other class; dynamic_pointer_cast then yields null, and only an
    // Owner gets its title set.
    Nib::registerBuilder("Card", [](const std::shared_ptr<Object>& owner) -> Nib::Objects {
      auto root = std::make_shared<WakingView>("root");
      auto inner = std::make_shared<WakingView>("inner");
      auto leaf = std::make_shared<WakingView>("leaf");
      auto title = std::make_shared<Label>();
      title->setValueForKey("text", "Hello");
      title->setValueForKey("tag", 7);
      root->setValueForKey("accessibilityIdentifier", "card");
      root->addSubview(inner);
      inner->addSubview(leaf);
      root->addSubview(title);
      auto c = std::make_shared<WakingConstraint>();
      c->setFirstItem(title, LayoutAttribute::height);
      c->setConstant(20);
      title->addConstraint(c);
      root->outlet = title;
      if (auto o = std::dynamic_pointer_cast<Owner>(owner)) o->title = title;
      // Only the root is returned; the other objects are reached through its subviews and
      // constraints.
      return {root};
    });
  }
  void TearDown() override {
    Nib::unregisterBuilder("Card");
    UIKitTest::TearDown();
  }
};

// Expected wake order is leaf, inner, constraint, root+outlet: children wake before their parents,
// and the constraint on title wakes before root. viewWithTag(7) finds the label through the tag
// set by key.
TEST_F(NibTest, BuildsConnectsThenWakesChildrenFirst) {
  auto owner = std::make_shared<Owner>();
  auto objects = Nib::loadNibNamed("Card", owner);
  ASSERT_EQ(objects.size(), 1u);
  auto root = std::dynamic_pointer_cast<View>(objects[0]);
  EXPECT_EQ(root->accessibilityIdentifier(), "card");
  ASSERT_TRUE(owner->title);
  EXPECT_EQ(owner->title->text(), "Hello");
  EXPECT_EQ(root->viewWithTag(7), owner->title);
  EXPECT_EQ(gWoken, (std::vector<std::string>{"leaf", "inner", "constraint", "root+outlet"}));
}

// Each load runs the builder again, so the two roots are different objects.
TEST_F(NibTest, EachLoadMakesNewObjects) {
  auto a = Nib::loadFirst<View>("Card");
  auto b = Nib::loadFirst<View>("Card");
  EXPECT_NE(a, b);
}

using NibDeathTest = NibTest;

TEST_F(NibDeathTest, UnknownNameAbortsLoudly) {
  EXPECT_DEATH(Nib::loadNibNamed("NoSuchFile"), "Could not load NIB in bundle with name 'NoSuchFile'");
}

TEST_F(NibDeathTest, RootOfTheOwnersClassAborts) {
  Nib::registerBuilder(
      "Self", [](const std::shared_ptr<Object>&) -> Nib::Objects { return {std::make_shared<Owner>()}; });
  EXPECT_DEATH(Nib::loadNibNamed("Self", std::make_shared<Owner>()), "without end");
}

TEST_F(NibDeathTest, UnknownStoryboardIdentifierAborts) {
  auto packaged = std::make_shared<ViewController>();
  // For this scope "leftMenu" in "Main" returns the one packaged instance, which is why equality
  // holds.
  testing_support::ScopedStoryboardController menu("Main", "leftMenu", [packaged] { return packaged; });
  EXPECT_EQ(Storyboard::storyboardWithName("Main")->instantiateViewControllerWithIdentifier("leftMenu"),
            packaged);
  EXPECT_DEATH(Storyboard("Main").instantiateViewControllerWithIdentifier("NoSuchScreen"),
               "identifier 'NoSuchScreen'");
  {
    // Taken out for a while, then back as it was packaged.
    testing_support::ScopedStoryboardController out("Main", "leftMenu", nullptr);
    EXPECT_FALSE(Storyboard::hasController("Main", "leftMenu"));
    EXPECT_DEATH(Storyboard("Main").instantiateViewControllerWithIdentifier("leftMenu"),
                 "identifier 'leftMenu'");
  }
  EXPECT_TRUE(Storyboard::hasController("Main", "leftMenu"));
  EXPECT_EQ(Storyboard("Main").instantiateViewControllerWithIdentifier("leftMenu"), packaged);
}

TEST_F(NibTest, ControllerViewComesFromItsInterfaceFile) {
  // A controller given a file name takes its view from that file's builder, and that view's next
  // responder is the controller.
  auto vc = std::make_shared<ViewController>("Card");
  EXPECT_EQ(vc->view()->accessibilityIdentifier(), "card");
  EXPECT_EQ(vc->view()->nextResponder(), vc);
}

}  // namespace
