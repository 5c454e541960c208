#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/Image.h"
#include "platform/uikit/ViewController.h"

namespace social {

enum class ServiceType { facebook, twitter };
enum class ComposeViewControllerResult { cancelled = 0, done = 1 };

// The system's post composer for a social service. It sends nothing: it keeps what the app put in it; its
// Cancel ("composeCancel") and Post ("composePost") finish it.
class ComposeViewController : public uikit::ViewController {
 public:
  using CompletionHandler = std::function<void(ComposeViewControllerResult)>;

  // The system's own composer: it needs an account for the service on the device (settings
  // "FacebookAccountConfigured", "TwitterAccountConfigured", default YES), not the service's app.
  static bool isAvailableForServiceType(ServiceType type);
  // None when the service is not available.
  static std::shared_ptr<ComposeViewController> composeViewControllerForServiceType(ServiceType type);
  std::string className() const override { return "SLComposeViewController"; }

  ServiceType serviceType() const { return type_; }
  bool setInitialText(const std::string& text);
  bool addURL(const std::string& url);
  bool addImage(const std::shared_ptr<uikit::Image>& image);
  void setCompletionHandler(CompletionHandler handler) { completion_ = std::move(handler); }

  const std::string& initialText() const { return text_; }
  const std::vector<std::string>& urls() const { return urls_; }
  const std::vector<std::shared_ptr<uikit::Image>>& images() const { return images_; }

  void loadView() override;
  // The user posts (done) or cancels: the composer leaves and the handler runs once.
  void finish(ComposeViewControllerResult result);

 private:
  explicit ComposeViewController(ServiceType type) : type_(type) {}
  ServiceType type_;
  std::string text_;
  std::vector<std::string> urls_;
  std::vector<std::shared_ptr<uikit::Image>> images_;
  CompletionHandler completion_;
};

}  // namespace social
