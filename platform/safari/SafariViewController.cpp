/*
 * Shows a web address in a view with a Done button. Creation accepts only http and https
 * addresses, and each appearance appends the address to a process-wide record read through
 * shownURLs. Done dismisses the controller, and the dismissal's completion then tells the
 * delegate.
 */
#include "platform/safari/SafariViewController.h"

#include <mutex>

#include "platform/uikit/Label.h"
#include "platform/uikit/SystemScreenButton.h"

namespace safari {

namespace {

struct Record {
  std::mutex mutex;
  std::vector<std::string> shown;
};

Record& record() {
  static Record r;
  return r;
}

bool isWebAddress(const std::string& url) {
  for (const char* scheme : {"http://", "https://"}) {
    const std::string prefix = scheme;
    if (url.size() > prefix.size() && url.compare(0, prefix.size(), prefix) == 0) return true;
  }
  return false;
}

}  // namespace

std::shared_ptr<SafariViewController> SafariViewController::create(const std::string& url) {
  // Callers get null for any other address and must check.
  if (!isWebAddress(url)) return nullptr;
  return std::shared_ptr<SafariViewController>(new SafariViewController(url));
}

void SafariViewController::loadView() {
  ViewController::loadView();
  view()->setAccessibilityIdentifier("safariView");
  auto label = std::make_shared<uikit::Label>(uikit::Rect{16, 60, 343, 60});
  label->setNumberOfLines(0);
  label->setText(url_);
  label->setAccessibilityIdentifier("safariAddress");
  view()->addSubview(label);
  // The button holds the controller weakly, so the view does not keep it alive.
  std::weak_ptr<SafariViewController> weak = self<SafariViewController>();
  view()->addSubview(uikit::systemScreenButton("Done", "safariDone", uikit::Rect{16, 20, 60, 40}, [weak] {
    if (auto browser = weak.lock()) browser->tapDone();
  }));
}

void SafariViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  auto& r = record();
  std::lock_guard lock(r.mutex);
  // Each appearance is recorded, so showing the same address twice records it twice.
  r.shown.push_back(url_);
}

void SafariViewController::tapDone() {
  // Done does nothing unless the controller was presented.
  if (!presentingViewController()) return;
  // Kept until it is gone, so the delegate hears of the browser it opened.
  dismissViewControllerAnimated(true, [browser = self<SafariViewController>()] {
    if (auto d = browser->delegate()) d->safariViewControllerDidFinish(browser);
  });
}

std::vector<std::string> SafariViewController::shownURLs() {
  auto& r = record();
  std::lock_guard lock(r.mutex);
  // Returns a copy taken under the lock.
  return r.shown;
}

void SafariViewController::resetForTesting() {
  auto& r = record();
  std::lock_guard lock(r.mutex);
  r.shown.clear();
}

}  // namespace safari
