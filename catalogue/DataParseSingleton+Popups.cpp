/*
 * Builds the pop-ups, alerts, link text and start images, and saves and scales images. A pop-up
 * request goes to the app services only if no pop-up tag is already on the screen. Alert buttons
 * report their label's position to a block. Agree text is split at '#' into labels that are laid
 * out left to right, wrapped and then centred line by line. The load screen images are picked once
 * from the device's measures and then kept for later calls.
 */
#include <algorithm>
#include <cmath>

#include "catalogue/AppServices.h"
#include "catalogue/DataParseSingleton.h"
#include "platform/foundation/Console.h"
#include "platform/photos/AssetChangeRequest.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/uikit/AlertController.h"
#include "platform/uikit/GraphicsImageRenderer.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TapGestureRecognizer.h"

namespace tesvane {

namespace {

constexpr const char* kLinkFace = "SFUIDisplay-Semibold";

bool isLandscapeScreen() {
  const auto size = uikit::Screen::mainScreen().bounds().size;
  return size.width > size.height;
}

std::string fill(const char* format, const std::string& name) {
  std::string text = format;
  // Puts the name in place of the first "%@" only; any later "%@" stays in the text.
  text.replace(text.find("%@"), 2, name);
  return text;
}

// Leading white space off, as a label that starts a new line shows it.
std::string trimLeading(const std::string& text) {
  const auto start = text.find_first_not_of(" \t\n");
  return start == std::string::npos ? std::string() : text.substr(start);
}

}  // namespace

void DataParseSingleton::createSplash(const std::string& name, const Sender& sender, PopupBlock block) {
  // Without a sender there is no screen to search or show on, and the block is never called.
  if (!sender) return;
  auto screen = sender->view();
  // Each subview is searched with viewWithTag, so a tagged pop-up nested below it still counts as
  // open.
  for (const auto& subview : screen->subviews()) {
    // One popup at a time on a screen; the second request is dropped without an answer.
    if (subview->viewWithTag(kPopupTag)) return;
  }
  AppServices::current()->presentPopup(name, screen, std::move(block));
}

void DataParseSingleton::alertViewWithTitle(const std::string& title, const std::string& message,
                                            const Sender& viewController,
                                            const std::vector<std::string>& labels,
                                            std::function<void(std::int64_t)> returnBlock) {
  if (!viewController) return;
  auto alert =
      uikit::AlertController::alertControllerWithTitle(title, message, uikit::AlertControllerStyle::alert);
  auto answer = [returnBlock](std::int64_t index) {
    return [returnBlock, index](const uikit::AlertAction&) {
      if (returnBlock) returnBlock(index);
    };
  };
  // Labels past the second are ignored. The second label's action is added first and answers 1;
  // the first label answers 0. For {"Cancel", "Delete"}, "Delete" answers 1 and "Cancel" answers
  // 0.
  if (labels.size() > 1) {
    alert->addAction(
        uikit::AlertAction::actionWithTitle(labels[1], uikit::AlertActionStyle::defaultStyle, answer(1)));
  }
  // Without labels the alert still needs a way out.
  const std::string first = labels.empty() ? "OK" : labels[0];
  alert->addAction(
      uikit::AlertAction::actionWithTitle(first, uikit::AlertActionStyle::defaultStyle, answer(0)));
  viewController->presentViewController(alert, true);
}

void DataParseSingleton::buildAgreeTextViewFromString(const std::string& text,
                                                      const std::shared_ptr<uikit::View>& view,
                                                      const AgreeSelectors& selectors,
                                                      const uikit::Font& font, const uikit::Color& textColor,
                                                      const uikit::Color& selectedTextColor,
                                                      const std::shared_ptr<void>& target) {
  if (!view) return;
  while (!view->subviews().empty()) view->subviews().back()->removeFromSuperview();
  const double width = view->bounds().size.width;
  double x = 0;
  double y = 0;
  long line = 0;

  std::size_t start = 0;
  // The '<=' lets the last segment after the final '#' be read; empty text yields one empty
  // segment and no labels.
  while (start <= text.size()) {
    std::size_t end = text.find('#', start);
    if (end == std::string::npos) end = text.size();
    const std::string segment = text.substr(start, end - start);
    start = end + 1;
    if (segment.empty()) continue;

    auto label = std::make_shared<uikit::Label>();
    label->setFont(font);
    label->setText(segment);
    label->setUserInteractionEnabled(false);
    label->setTextColor(textColor);

    // A link needs a closed tag and an action; anything else reads as plain text.
    const std::size_t close = segment[0] == '<' ? segment.find('>') : std::string::npos;
    const auto action =
        close == std::string::npos ? selectors.end() : selectors.find(segment.substr(0, close + 1));
    if (action != selectors.end() && action->second) {
      const std::string tagKey = action->first;
      auto face = uikit::Font::fontWithName(kLinkFace, font.pointSize());
      // The named face is used if it loads; otherwise the system semibold face of the same size.
      label->setFont(face ? *face
                          : uikit::Font::systemFontOfSize(font.pointSize(), uikit::FontWeight::semibold));
      label->setTextColor(selectedTextColor);
      label->setHighlightedTextColor(uikit::Color::yellowColor());
      label->setUserInteractionEnabled(true);
      std::string shown = segment;
      // Removes every copy of the tag, not just the leading one.
      for (auto at = shown.find(tagKey); at != std::string::npos; at = shown.find(tagKey))
        shown.erase(at, tagKey.size());
      label->setText(shown);
      auto perform = action->second;
      label->addGestureRecognizer(std::make_shared<uikit::TapGestureRecognizer>(
          std::weak_ptr<void>(target), [perform](uikit::GestureRecognizer&) { perform(); }));
    }

    label->sizeToFit();
    const bool forced = segment[0] == '&';
    // Wraps when the label would pass the right edge. With width 300, x 250 and a label 80 wide,
    // 330 > 300, so it moves down by that label's height to x 0.
    if (width < x + label->frame().size.width || forced) {
      const double height = label->frame().size.height;
      // Drops the '&' marker. Leading white space is trimmed before the new size is taken, so a
      // line never starts with a gap.
      if (forced) label->setText(label->text().substr(1));
      y += height;
      ++line;
      x = 0;
      label->setText(trimLeading(label->text()));
      label->sizeToFit();
    }
    // The tag holds the line index. The centring pass below groups labels by it.
    label->setTag(line);
    label->setFrame({x, y, label->frame().size.width, label->frame().size.height});
    view->addSubview(label);
    x += label->frame().size.width;
  }

  for (long l = 0; l <= line; ++l) {
    double used = 0;
    for (const auto& subview : view->subviews()) {
      if (subview->tag() == l) used += subview->frame().size.width;
    }
    // Half the free space goes on each side. With width 300 and labels 200 wide in all, every
    // label on that line moves right by 50.
    const double shift = (width - used) / 2;
    for (const auto& subview : view->subviews()) {
      if (subview->tag() != l) continue;
      auto frame = subview->frame();
      frame.origin.x += shift;
      subview->setFrame(frame);
    }
  }
}

std::shared_ptr<uikit::Image> DataParseSingleton::getSplashScreenImage() {
  const auto device = deviceMeasures();
  // Idiom 1 picks by orientation. Idiom 0 with a longer side of 812 gets its own image. Every
  // other device gets the "-6p" image.
  if (device.idiom == 1) {
    return uikit::Image::imageNamed(isLandscapeScreen() ? "StartScreeniPadHor-pro.png"
                                                        : "StartScreeniPad.png");
  }
  if (device.idiom == 0 && device.longerSide == 812) return uikit::Image::imageNamed("StartScreen-X.png");
  return uikit::Image::imageNamed("StartScreen-6p.png");
}

std::shared_ptr<uikit::Image> DataParseSingleton::getLoadScreenImage() {
  const auto device = deviceMeasures();
  // The horizontal image is given only in landscape with idiom 1. Otherwise the portrait image is
  // given.
  auto choice = [&] {
    return isLandscapeScreen() && device.idiom == 1 ? loadScreenImageHorizontal_ : loadScreenImage_;
  };
  // Only the portrait image is checked. Once set, both images are kept and the measures below are
  // not read again.
  if (loadScreenImage_) return choice();
  const std::string base = "LoadScreen";
  const char* format = "%@-6p.png";
  if (device.idiom == 0) {
    // A longer side of 667 gives "LoadScreen-6.png". A side above 568 that is not listed, such as
    // 896, keeps the "-6p" default.
    if (device.longerSide < 568) {
      format = "%@-4.png";
    } else if (device.longerSide == 568) {
      format = "%@-5.png";
    } else if (device.longerSide == 667) {
      format = "%@-6.png";
    } else if (device.longerSide == 736) {
      format = "%@-6p.png";
    } else if (device.longerSide == 812) {
      format = "%@-X.png";
    }
  } else if (device.idiom == 1) {
    // A scale above 1 takes the files without "-m", e.g. "LoadScreen.png" and "LoadScreenHor.png".
    const bool retina = device.scale > 1;
    format = retina ? "%@.png" : "%@-m.png";
    loadScreenImageHorizontal_ = uikit::Image::imageNamed(fill(retina ? "%@Hor.png" : "%@Hor-m.png", base));
  }
  loadScreenImage_ = uikit::Image::imageNamed(fill(format, base));
  return choice();
}

void DataParseSingleton::saveImage(const std::shared_ptr<uikit::Image>& image) {
  if (!image) return;
  // The library reports its own failures on the console; nothing here waits for the outcome.
  photos::PhotoLibrary::sharedPhotoLibrary().performChanges(
      [image] { photos::AssetChangeRequest::creationRequestForAssetFromImage(image)->setFavorite(true); });
}

std::shared_ptr<uikit::Image> DataParseSingleton::scaleImage(const std::shared_ptr<uikit::Image>& image,
                                                             int maxWidth, int maxHeight) {
  if (!image) return nullptr;
  const double w = image->pixelWidth();
  const double h = image->pixelHeight();
  // An image that already fits is given back as is, with no copy made.
  if (w <= maxWidth && h <= maxHeight) return image;
  // An empty bitmap or an empty limit has no scaled form.
  if (w <= 0 || h <= 0 || maxWidth <= 0 || maxHeight <= 0) {
    foundation::print("image not scaled: empty size or limit");
    return image;
  }
  // One ratio for both sides, the one that makes both fit.
  const double ratio = std::min(maxWidth / w, maxHeight / h);
  const uikit::Size size{std::max(1.0, std::floor(w * ratio)), std::max(1.0, std::floor(h * ratio))};
  // A renderer scale of 1 makes one point one pixel, so the result has exactly the computed pixel
  // size.
  uikit::GraphicsImageRenderer renderer(size, 1);
  return renderer.imageWithActions([&](uikit::GraphicsImageRendererContext& context) {
    // The scale maps the full w x h drawing onto the smaller size, so the image is drawn at its
    // own pixel size.
    context.scaleBy(size.width / w, size.height / h);
    context.drawImage(image, uikit::Rect{0, 0, w, h});
  });
}

}  // namespace tesvane
