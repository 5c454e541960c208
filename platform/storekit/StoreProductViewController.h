#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/uikit/ViewController.h"

namespace storekit {

class StoreProductViewController;

class StoreProductViewControllerDelegate {
 public:
  virtual ~StoreProductViewControllerDelegate() = default;
  // The user closed the sheet (Done).
  virtual void productViewControllerDidFinish(
      const std::shared_ptr<StoreProductViewController>& controller) = 0;
};

// The in-app App Store product sheet. Nothing is fetched: a load succeeds for any positive item id that is
// not scripted to fail. Every load and presentation is recorded.
class StoreProductViewController : public uikit::ViewController {
 public:
  std::string className() const override { return "SKStoreProductViewController"; }

  std::shared_ptr<StoreProductViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<StoreProductViewControllerDelegate> d) { delegate_ = std::move(d); }

  // The completion runs on main; an unknown (not positive) or scripted id fails.
  void loadProductWithParameters(std::int64_t itemIdentifier,
                                 std::function<void(bool, std::optional<foundation::Error>)> completion);
  std::int64_t itemIdentifier() const { return itemIdentifier_; }

  void viewDidAppear(bool animated) override;
  void loadView() override;

  // Test hooks.
  // Done: tells the delegate (which dismisses the sheet).
  void tapDone();
  static void scriptFailure(std::int64_t itemIdentifier);
  // "load <id>", "load failed <id>", "shown <id>", in order.
  static std::vector<std::string> log();
  static void resetForTesting();

 private:
  std::weak_ptr<StoreProductViewControllerDelegate> delegate_;
  std::int64_t itemIdentifier_ = 0;
};

}  // namespace storekit
