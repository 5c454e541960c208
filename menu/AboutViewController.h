#pragma once
#include <memory>
#include <string>

#include "platform/safari/WebView.h"
#include "platform/uikit/ViewController.h"

namespace tesvane {

// The About page: the bundled HTML page in a web view, pushed over the info page.
class AboutViewController : public uikit::ViewController {
 public:
  AboutViewController() = default;
  std::string className() const override { return "AboutViewController"; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  bool prefersStatusBarHidden() const override { return true; }

  std::shared_ptr<safari::WebView> webView() const { return webView_; }
  // The page: the resource "aboutEn.html" with its placeholders filled; empty when the file is missing.
  static std::string pageHTML();

 private:
  std::shared_ptr<safari::WebView> webView_;
};

}  // namespace tesvane
