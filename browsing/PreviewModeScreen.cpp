/*
 * Lays a mock-up over the pages in steps driven by changeState. From state 0 it builds a clock
 * label and a date label (state 1); from state 1 it fades them and lays the icon-grid picture over
 * the screen (state 2); any later call hides everything and returns to 0. Sizes come from the main
 * screen's bounds at build time. layoutSubviews notices a changed screen size and calls rotate,
 * which refits the picture and rebuilds an open lock screen. laidOutScreenSize_ is written on both
 * paths, so one change triggers one rebuild.
 */
#include "browsing/PreviewModeScreen.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>

#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TextMetrics.h"

namespace tesvane {

namespace {

// Where the lock screen's clock and date sit, as shares of the screen height.
struct LockScreenProportions {
  double clockHeight;
  double dateTop;
  double dateHeight;
};

// Each listed height gets its own shares, and any other height falls to the last set. For h = 667
// the clock is 0.325 × 667 ≈ 216.8 points tall and the date starts at 0.179 × 667 ≈ 119.4.
LockScreenProportions proportionsForHeight(double h) {
  if (h == 480) return {0.335, 0.205, 0.16};
  if (h == 568) return {0.283, 0.173, 0.13};
  if (h == 667) return {0.325, 0.179, 0.13};
  if (h == 1024) return {0.241, 0.125, 0.13};
  return {0.31, 0.175, 0.13};
}

double colonDotOffset(double h) {
  if (h == 568 || h == 480) return 10;
  if (h == 667) return 18;
  return 20;
}

uikit::Font clockFont() { return uikit::Font::systemFontOfSize(80, uikit::FontWeight::thin); }

bool isPad() { return uikit::Device::currentDevice().userInterfaceIdiom() == uikit::UserInterfaceIdiom::pad; }

// Uses ICU so that a first letter outside ASCII, even one taking two UTF-16 units, is read whole;
// u_toupper maps that single code point on its own. Empty text comes back unchanged.
std::string upperCaseFirstCharacter(const std::string& text) {
  if (text.empty()) return text;
  auto unicode = icu::UnicodeString::fromUTF8(text);
  const UChar32 first = unicode.char32At(0);
  icu::UnicodeString result(static_cast<UChar32>(u_toupper(first)));
  result.append(unicode, U16_LENGTH(first), unicode.length() - U16_LENGTH(first));
  std::string out;
  result.toUTF8String(out);
  return out;
}

std::shared_ptr<uikit::View> colonDot(double x, double y) {
  auto dot = std::make_shared<uikit::View>(uikit::Rect(x, y, 4, 4));
  dot->setBackgroundColor(uikit::Color::whiteColor());
  dot->layer()->setCornerRadius(2);
  return dot;
}

}  // namespace

std::string PreviewModeScreen::iconGridImageName() {
  const auto size = uikit::Screen::mainScreen().bounds().size;
  // On a pad the picture depends on orientation; on a phone it depends only on the longer side, so
  // 375 × 667 gives Icons-6.png, and an unlisted length or any other device gives no name.
  if (isPad()) return size.width > size.height ? "Icons-hor.png" : "Icons.png";
  if (uikit::Device::currentDevice().userInterfaceIdiom() != uikit::UserInterfaceIdiom::phone) return "";
  const double longer = std::max(size.width, size.height);
  if (longer < 568) return "Icons-4.png";
  if (longer == 568) return "Icons-5.png";
  if (longer == 667) return "Icons-6.png";
  if (longer == 736) return "Icons-6p.png";
  if (longer == 812) return "Icons-X.png";
  return "";
}

void PreviewModeScreen::changeState() {
  switch (state_) {
    case 0:
      buildLockScreen();
      state_ = 1;
      break;
    case 1:
      showHomeScreen();
      state_ = 2;
      break;
    default:
      hide();
      break;
  }
}

void PreviewModeScreen::buildLockScreen() {
  // The earlier clock and date go first, taking the colon dots inside the clock with them, so only
  // one set is shown.
  if (timeLabel_) timeLabel_->removeFromSuperview();
  if (dateLabel_) dateLabel_->removeFromSuperview();
  const auto screen = uikit::Screen::mainScreen().bounds().size;
  // Also recorded here, so the next layout pass sees no change and does not call rotate again.
  laidOutScreenSize_ = screen;
  const double h = screen.height;
  const auto shares = proportionsForHeight(h);

  const double clockHeight = shares.clockHeight * h;
  timeLabel_ = std::make_shared<uikit::Label>(uikit::Rect(0, 0, screen.width, clockHeight));
  timeLabel_->setTextColor(uikit::Color::whiteColor());
  timeLabel_->setText(currentTime());
  timeLabel_->setTextAlignment(uikit::TextAlignment::center);
  timeLabel_->setFont(clockFont());
  addSubview(timeLabel_);
  // The label is made screen-wide to hold the text first, then narrowed to the measured text width
  // and centred.
  const double width = stringWidth(timeLabel_->text());
  timeLabel_->setFrame(uikit::Rect((screen.width - width) / 2, 0, width, clockHeight));

  // The colon is two dots after the hour digits, so that it sits where the device draws it.
  const auto& text = timeLabel_->text();
  // The time reads hour, space, minutes, so dropping the last three characters leaves the hour:
  // "12 30" gives "12", and x lands in the middle of the following space.
  const double hourWidth = stringWidth(text.size() > 3 ? text.substr(0, text.size() - 3) : std::string());
  const double x = hourWidth + stringWidth(" ") / 2;
  const double d = colonDotOffset(h);
  // For h = 667, with clockHeight ≈ 216.8 and d = 18, the dots' tops sit at about 90.3 and 126.5.
  v_ = colonDot(x, d + clockHeight / 3);
  v1_ = colonDot(x, 2 * clockHeight / 3 - d);
  timeLabel_->addSubview(v_);
  timeLabel_->addSubview(v1_);

  dateLabel_ =
      std::make_shared<uikit::Label>(uikit::Rect(0, shares.dateTop * h, screen.width, shares.dateHeight * h));
  dateLabel_->setTextColor(uikit::Color::whiteColor());
  dateLabel_->setText(currentDate());
  dateLabel_->setTextAlignment(uikit::TextAlignment::center);
  dateLabel_->setFont(uikit::Font::systemFontOfSize(h == 736 ? 20 : 22));
  addSubview(dateLabel_);
}

void PreviewModeScreen::showHomeScreen() {
  if (timeLabel_) timeLabel_->setAlpha(0);
  if (dateLabel_) dateLabel_->setAlpha(0);
  if (previewModeImage_) previewModeImage_->removeFromSuperview();
  previewModeImage_ = std::make_shared<uikit::ImageView>(uikit::Screen::mainScreen().bounds());
  previewModeImage_->setImage(uikit::Image::imageNamed(iconGridImageName()));
  addSubview(previewModeImage_);
  previewModeImage_->setAlpha(1);
}

void PreviewModeScreen::hide() {
  // State 0 has nothing to hide, so a repeated hide leaves the views alone.
  if (state_ == 0) return;
  if (dateLabel_) dateLabel_->setAlpha(0);
  if (timeLabel_) timeLabel_->setAlpha(0);
  if (previewModeImage_) previewModeImage_->setAlpha(0);
  state_ = 0;
}

void PreviewModeScreen::rotate() {
  if (previewModeImage_) {
    previewModeImage_->setFrame(uikit::Screen::mainScreen().bounds());
    if (isPad()) previewModeImage_->setImage(uikit::Image::imageNamed(iconGridImageName()));
  }
  // An open lock screen is rebuilt for the new size by stepping back to 0 and advancing again; the
  // home screen keeps state 2.
  if (state_ == 1) {
    state_ = 0;
    changeState();
  }
}

std::string PreviewModeScreen::currentTime() const {
  return foundation::DateFormatter("h mm").stringFromDate(foundation::Date::now());
}

std::string PreviewModeScreen::currentDate() const {
  const auto languages = foundation::Locale::preferredLanguages();
  // Only a first preferred language of exactly "en" picks the month-first pattern; any other
  // value, a regional form included, takes day-first.
  const bool english = !languages.empty() && languages.front() == "en";
  foundation::DateFormatter formatter(english ? "EEEE, MMMM d" : "EEEE, d MMMM");
  return upperCaseFirstCharacter(formatter.stringFromDate(foundation::Date::now()));
}

double PreviewModeScreen::stringWidth(const std::string& text) const {
  // Before the clock exists it measures with the font the clock will get, so widths match either
  // way.
  const auto font = timeLabel_ ? timeLabel_->font() : clockFont();
  const double maxWidth = uikit::Screen::mainScreen().bounds().size.width;
  return uikit::TextMetrics::boundingRectWithSize(text, font, {maxWidth, 9999}).size.width;
}

void PreviewModeScreen::awakeFromNib() {
  View::awakeFromNib();
  setUserInteractionEnabled(false);
}

void PreviewModeScreen::layoutSubviews() {
  View::layoutSubviews();
  const auto screen = uikit::Screen::mainScreen().bounds().size;
  // An empty optional never equals a size, so the first pass records the size and calls rotate.
  if (laidOutScreenSize_ == screen) return;
  laidOutScreenSize_ = screen;
  rotate();
}

}  // namespace tesvane
