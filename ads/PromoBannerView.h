#pragma once
#include <memory>
#include <string>

#include "ads/PromoBannerViewDelegate.h"
#include "platform/uikit/View.h"

namespace tesvane {

// Draws the house promo strip (a gradient with one centred line) over the delegate's container, and removes
// it. Not a view itself: the strip is found again in the container by its tag. Make it with std::make_shared.
class PromoBannerView : public std::enable_shared_from_this<PromoBannerView> {
 public:
  static constexpr long kTag = 111;

  PromoBannerView() = default;

  std::shared_ptr<PromoBannerViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<PromoBannerViewDelegate> d) { delegate_ = std::move(d); }

  void remove();
  // A strip already on screen keeps its look and takes the new text, so consecutive promo pages each show
  // their own line.
  void show(const std::string& text);
  void tap();

  // The strip in the container, if any, and its text (empty without a strip).
  std::shared_ptr<uikit::View> strip() const;
  std::string text() const;

 private:
  std::shared_ptr<uikit::View> container() const;
  std::weak_ptr<PromoBannerViewDelegate> delegate_;
};

// Holds the link of the promotion on screen and opens it: the promoted app when installed, else its store
// sheet over the top screen of the centre stack.
class PromoBannerUrlOpener {
 public:
  PromoBannerUrlOpener() = delete;

  static const std::string& url();
  static void setUrl(std::string url);
  static void open();
  static void openStorePage();
  // The store item id for a link by the scheme it contains; 0 when none of the known ones or unset.
  static std::int64_t storeItemIdentifierForUrl(const std::string& url);
};

}  // namespace tesvane
