/*
 * Drives the view kit's interface-file classes through the steps a loaded interface file takes,
 * then checks what they compute from the current device. Each test picks a screen with the
 * fixture's useDevice. load() then registers a builder under one nib name, sets properties by key
 * inside it and loads that nib, so each class's post-load logic runs before the assertions. The
 * cases cover screen-scaled font sizes and constraint constants, localised texts and titles,
 * gradients and round ends that follow the frame, and a label's inset drawing rect.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "ViewKitFixture.h"
#include "platform/foundation/Bundle.h"
#include "platform/uikit/GradientLayer.h"
#include "platform/uikit/Nib.h"
#include "viewkit/AutoFontSizeLabel.h"
#include "viewkit/AutoLocalizedCustomButton.h"
#include "viewkit/AutoSizeConstraint.h"
#include "viewkit/ColorLine.h"
#include "viewkit/CustomLabel.h"
#include "viewkit/ManualConstraint.h"
#include "viewkit/TextWithDot.h"

namespace viewkit_test {
namespace {

using namespace tesvane;

// Builds an iPad profile. Unlike the fixture's phone(), it sets the idiom to pad and leaves
// machine at its default, which is how the cases below reach the pad branches.
uikit::DeviceProfile pad(double width, double height) {
  uikit::DeviceProfile p;
  p.screenSize = {width, height};
  p.idiom = uikit::UserInterfaceIdiom::pad;
  return p;
}

// Builds one object the way an interface file does: properties by key, then the wake-up call.
template <class T>
std::shared_ptr<T> load(const std::function<void(T&)>& configure) {
  // The object is made before registration so the builder, which captures by reference, configures
  // and returns this very instance. The reference capture holds only because the nib is loaded and
  // the builder removed before load returns.
  auto object = std::make_shared<T>();
  uikit::Nib::registerBuilder("InterfaceKitTest", [&](const std::shared_ptr<uikit::Object>&) {
    configure(*object);
    return uikit::Nib::Objects{object};
  });
  uikit::Nib::loadNibNamed("InterfaceKitTest");
  // Unregistering straight after loading frees the fixed name for the next load call, which
  // registers a new builder under it.
  uikit::Nib::unregisterBuilder("InterfaceKitTest");
  return object;
}

using InterfaceKitTest = ViewKitTest;

TEST_F(InterfaceKitTest, FontSizesFollowTheScreen) {
  struct Case {
    uikit::DeviceProfile device;
    long iPhoneXFontSize;
    double expected;
  };
  // With iPhoneXFontSize 0, or on any screen but 375×812, the 20 pt font scales by width over 414:
  // 20 * 375 / 414 ≈ 18.12. On the 375×812 phone a nonzero value replaces it outright (17). The
  // 414×896 phone and the pad keep 20 even with 17 set.
  const Case cases[] = {
      {phone(375, 667), 0, 20 * 375 / 414.0},
      {phone(375, 812), 17, 17},
      {phone(375, 812), 0, 20 * 375 / 414.0},
      {phone(414, 896), 17, 20},
      {pad(768, 1024), 17, 20},
  };
  for (const auto& c : cases) {
    useDevice(c.device);
    auto label = load<AutoFontSizeLabel>([&](AutoFontSizeLabel& l) {
      l.setFont(uikit::Font::systemFontOfSize(20));
      l.setValueForKey("iPhoneXFontSize", foundation::Value(std::int64_t(c.iPhoneXFontSize)));
    });
    // Streaming the height names the failing case, since two cases share one width.
    EXPECT_NEAR(label->font().pointSize(), c.expected, 1e-9) << c.device.screenSize.height;
  }
  EXPECT_NEAR(20 * 375 / 414.0, 18.12, 0.005);

  // On a 320-wide phone only the run that carries a font is rescaled: 41.4 * 320 / 414 = 32.
  useDevice(phone(320, 568));
  auto styled = load<AutoFontSizeLabel>([](AutoFontSizeLabel& l) {
    uikit::AttributedString text("ab");
    uikit::StringAttributes big;
    big.font = uikit::Font::systemFontOfSize(41.4);
    // TextRange{1, 1} covers only the character at index 1, so "a" has no font of its own.
    text.addAttributes(big, uikit::TextRange{1, 1});
    l.setAttributedText(text);
  });
  EXPECT_FALSE(styled->attributedText()->attributesAtIndex(0).font) << "a run without a font stays so";
  EXPECT_NEAR(styled->attributedText()->attributesAtIndex(1).font->pointSize(), 32, 1e-9);
}

TEST_F(InterfaceKitTest, ConstraintConstantsFollowTheScreen) {
  struct Case {
    uikit::DeviceProfile device;
    bool disableScaleOnIpad;
    double expected;
  };
  // Without disableScaleOnIpad both phones and pads scale 100 by width over 414: 100 * 320 / 414 ≈
  // 77.29, and 768 / 414 enlarges it on the pad. The 375×812 phone takes the iphoneX value 33 and
  // the 375×667 phone the iphone7 value 44 instead of scaling.
  const Case cases[] = {
      {phone(320, 568), false, 100 * 320 / 414.0},
      {pad(768, 1024), true, 100},
      {pad(768, 1024), false, 100 * 768 / 414.0},
      {phone(375, 812), false, 33},
      {phone(375, 667), false, 44},
  };
  for (const auto& c : cases) {
    useDevice(c.device);
    auto constraint = load<AutoSizeConstraint>([&](AutoSizeConstraint& k) {
      k.setConstant(100);
      k.setValueForKey("disableScaleOnIpad", foundation::Value(c.disableScaleOnIpad));
      k.setValueForKey("iphoneX", foundation::Value(std::int64_t(33)));
      k.setValueForKey("iphone7", foundation::Value(std::int64_t(44)));
    });
    EXPECT_NEAR(constraint->constant(), c.expected, 1e-9) << c.device.screenSize.width;
  }
  EXPECT_NEAR(100 * 320 / 414.0, 77.29, 0.005);

  // Only the 667-pt value set: every other screen keeps the file's constant.
  for (const auto& device :
       {phone(375, 812), phone(414, 736), phone(320, 568), phone(320, 480), pad(768, 1024)}) {
    useDevice(device);
    auto manual = load<ManualConstraint>([](ManualConstraint& k) {
      k.setConstant(12);
      k.setValueForKey("iphone6Constraint", foundation::Value(std::int64_t(30)));
    });
    EXPECT_EQ(manual->constant(), 12) << device.screenSize.height;
  }
  useDevice(phone(375, 667));
  auto manual = load<ManualConstraint>([](ManualConstraint& k) {
    k.setConstant(12);
    k.setValueForKey("iphone6Constraint", foundation::Value(std::int64_t(30)));
  });
  EXPECT_EQ(manual->constant(), 30);
  // After a manual change, resetConstraint brings back 30, not the file's 12. It re-applies the
  // screen's choice, while defaultValue keeps reporting the original constant.
  manual->setConstant(5);
  manual->resetConstraint();
  EXPECT_EQ(manual->constant(), 30);
  EXPECT_EQ(manual->defaultValue(), 12);
}

TEST_F(InterfaceKitTest, TextsAreLocalisedFromTheirKeys) {
  auto keep = load<AutoLocalizedLabel>([](AutoLocalizedLabel& l) {
    l.setText("as drawn");
    // An empty localizationKey leaves the drawn text untouched. A key with no table entry becomes
    // the text itself, as the next case shows.
    l.setValueForKey("localizationKey", foundation::Value(""));
  });
  EXPECT_EQ(keep->text(), "as drawn");
  auto missing = load<AutoLocalizedLabel>([](AutoLocalizedLabel& l) {
    l.setValueForKey("localizationKey", foundation::Value("no_such_key_anywhere"));
  });
  EXPECT_EQ(missing->text(), "no_such_key_anywhere");

  auto plain = load<AutoLocalizedCustomButton>([](AutoLocalizedCustomButton& b) {
    b.setValueForKey("localizationKey", foundation::Value("title_key"));
  });
  EXPECT_EQ(plain->currentTitle(), "title_key");
  // When the button already has an attributed title, the localised string replaces it with a
  // single underline and a fixed grey foreground, checked on its first character.
  auto underlined = load<AutoLocalizedCustomButton>([](AutoLocalizedCustomButton& b) {
    b.setAttributedTitle(uikit::AttributedString("old"), uikit::ControlState::normal);
    b.setValueForKey("localizationKey", foundation::Value("link_key"));
  });
  const auto title = underlined->attributedTitleForState(uikit::ControlState::normal);
  ASSERT_TRUE(title);
  EXPECT_EQ(title->string(), "link_key");
  EXPECT_EQ(title->attributesAtIndex(0).underlineStyle, uikit::UnderlineStyle::single);
  EXPECT_EQ(title->attributesAtIndex(0).foregroundColor,
            uikit::Color(106 / 255.0, 106 / 255.0, 106 / 255.0, 1));

  // TextWithDot builds two subviews, the dot first and the label second. The label starts at
  // labelLeftMargin, the view is as wide as the label plus that margin, and the dot measures
  // 15×14.
  auto dot = load<TextWithDot>([](TextWithDot& t) {
    t.setValueForKey("text", foundation::Value("dot_key"));
    t.setValueForKey("needLocalization", foundation::Value(false));
    t.setValueForKey("fontSize", foundation::Value(20.0));
    t.setValueForKey("dotSize", foundation::Value(15.0));
    t.setValueForKey("labelLeftMargin", foundation::Value(25.0));
  });
  EXPECT_TRUE(dot->needLocalization()) << "always localised from a file";
  ASSERT_EQ(dot->subviews().size(), 2u);
  const auto label = std::dynamic_pointer_cast<uikit::Label>(dot->subviews()[1]);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "dot_key");
  EXPECT_EQ(label->frame().origin.x, 25);
  EXPECT_EQ(dot->bounds().size.width, label->frame().size.width + 25);
  EXPECT_EQ(dot->subviews()[0]->frame().size, (uikit::Size{15, 14}));
  dot->updateText();
  EXPECT_EQ(dot->subviews().size(), 2u) << "rebuilt, not added to";
}

TEST_F(InterfaceKitTest, GradientsAndRoundEndsFollowTheSize) {
  auto button = load<AutoLocalizedCustomButton>([](AutoLocalizedCustomButton& b) {
    b.setFrame(uikit::Rect(0, 0, 200, 40));
    b.setValueForKey("needRoundCorner", foundation::Value(true));
    b.setValueForKey("needAddGradientInTesvane", foundation::Value(true));
    b.setValueForKey("leftColor", foundation::Value("FF0000"));
    b.setValueForKey("rightColor", foundation::Value("0000FF"));
  });
  ASSERT_NE(button->gradientLayer(), nullptr);
  EXPECT_EQ(button->layer()->sublayers().front(), button->gradientLayer());
  EXPECT_EQ(button->gradientLayer()->colors(),
            (std::vector<uikit::Color>{uikit::Color(1, 0, 0), uikit::Color(0, 0, 1)}));
  // Round ends use half the height as corner radius: 40 gives 20 here, and after the frame grows
  // to 60 and layout runs, 30. The gradient stays first among the sublayers and is resized in
  // layoutSubviews.
  EXPECT_EQ(button->layer()->cornerRadius(), 20);
  button->setFrame(uikit::Rect(0, 0, 300, 60));
  button->layoutSubviews();
  EXPECT_EQ(button->gradientLayer()->frame(), uikit::Rect(0, 0, 300, 60));
  EXPECT_EQ(button->layer()->cornerRadius(), 30);

  // ColorLine adds its gradient only in setupView, so layout alone leaves no sublayer. After setup
  // the gradient follows the frame and starts at x 0, half-way down.
  auto unset = std::make_shared<ColorLine>(uikit::Rect(0, 0, 100, 2));
  unset->layoutSubviews();
  EXPECT_TRUE(unset->layer()->sublayers().empty()) << "no gradient until setupView";
  auto line = std::make_shared<ColorLine>(uikit::Rect(0, 0, 100, 2));
  line->setupView();
  line->setFrame(uikit::Rect(0, 0, 320, 2));
  line->layoutSubviews();
  auto gradient = std::dynamic_pointer_cast<uikit::GradientLayer>(line->layer()->sublayers().front());
  ASSERT_NE(gradient, nullptr);
  EXPECT_EQ(gradient->frame(), uikit::Rect(0, 0, 320, 2));
  EXPECT_EQ(gradient->startPoint(), (uikit::Point{0, 0.5}));
}

TEST_F(InterfaceKitTest, CustomLabelDrawsInsetByThree) {
  auto label = std::make_shared<CustomLabel>(uikit::Rect(0, 0, 100, 40));
  label->setText("x");
  // draw() is expected to return the rect it drew into: the label's text rect for its bounds,
  // shrunk by 3 on every side, so width and height each lose 6.
  const auto whole = label->textRectForBounds(label->bounds(), 1);
  const auto drawn = label->draw();
  EXPECT_EQ(drawn,
            uikit::Rect(whole.origin.x + 3, whole.origin.y + 3, whole.size.width - 6, whole.size.height - 6));
}

}  // namespace
}  // namespace viewkit_test
