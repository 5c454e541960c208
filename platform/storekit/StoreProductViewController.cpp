/*
 * Runs the in-app product sheet without a store. A load decides success from the item id and a
 * shared set of ids scripted to fail, then reports back later on the main queue. A process-wide
 * log records loads and presentations, and the view shows the id with a Done button that leaves
 * closing to the delegate.
 */
#include "platform/storekit/StoreProductViewController.h"

#include <mutex>
#include <set>

#include "platform/foundation/DispatchQueue.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"

namespace storekit {

namespace {

// Shared by every controller; each access to the log or the failing set takes the mutex.
struct Record {
  std::mutex mutex;
  std::vector<std::string> log;
  std::set<std::int64_t> failing;
};

Record& record() {
  static Record r;
  return r;
}

void note(std::string line) {
  auto& r = record();
  std::lock_guard lock(r.mutex);
  r.log.push_back(std::move(line));
}

}  // namespace

void StoreProductViewController::loadProductWithParameters(
    std::int64_t itemIdentifier, std::function<void(bool, std::optional<foundation::Error>)> completion) {
  itemIdentifier_ = itemIdentifier;
  bool ok = itemIdentifier > 0;
  {
    auto& r = record();
    std::lock_guard lock(r.mutex);
    // A scripted failure overrides a positive id.
    if (r.failing.count(itemIdentifier)) ok = false;
  }
  note((ok ? "load " : "load failed ") + std::to_string(itemIdentifier));
  // The completion always runs on a later turn of the main queue, even on failure, never before
  // this call returns. An empty completion is skipped.
  foundation::DispatchQueue::main().async([ok, itemIdentifier, completion = std::move(completion)] {
    if (!completion) return;
    if (ok) {
      completion(true, std::nullopt);
    } else {
      completion(false, foundation::Error{"SKErrorDomain", 5,
                                          "The product " + std::to_string(itemIdentifier) + " is unknown"});
    }
  });
}

void StoreProductViewController::loadView() {
  ViewController::loadView();
  auto label = std::make_shared<uikit::Label>();
  // Shows the id from the last load, or 0 if the view loads before any load.
  label->setText("App Store " + std::to_string(itemIdentifier_));
  label->setAccessibilityIdentifier("storeProduct");
  view()->addSubview(label);
  // The sheet's own way out, so a scripted session can close it as a person would.
  auto done = std::make_shared<uikit::Button>(uikit::Rect{{16, 20}, {60, 44}}, uikit::ButtonType::system);
  done->setTitle("Done", uikit::ControlState::normal);
  done->setAccessibilityIdentifier("storeDone");
  done->addTarget(self<StoreProductViewController>(), &StoreProductViewController::tapDone,
                  uikit::ControlEvents::touchUpInside);
  view()->addSubview(done);
}

void StoreProductViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  note("shown " + std::to_string(itemIdentifier_));
}

void StoreProductViewController::tapDone() {
  // Without a delegate, Done does nothing and the sheet stays.
  if (auto d = delegate()) {
    d->productViewControllerDidFinish(self<StoreProductViewController>());
  }
}

void StoreProductViewController::scriptFailure(std::int64_t itemIdentifier) {
  auto& r = record();
  std::lock_guard lock(r.mutex);
  r.failing.insert(itemIdentifier);
}

std::vector<std::string> StoreProductViewController::log() {
  auto& r = record();
  std::lock_guard lock(r.mutex);
  // Returns a copy taken under the lock.
  return r.log;
}

void StoreProductViewController::resetForTesting() {
  auto& r = record();
  std::lock_guard lock(r.mutex);
  r.log.clear();
  r.failing.clear();
}

}  // namespace storekit
