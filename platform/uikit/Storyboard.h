#pragma once
#include <functional>
#include <memory>
#include <string>

namespace uikit {

class ViewController;

// Storyboards are builders of controllers registered by (storyboard name, identifier).
class Storyboard {
 public:
  using Builder = std::function<std::shared_ptr<ViewController>()>;

  // Returns the builder it replaces (empty when there was none), so a test can put it back.
  static Builder registerController(const std::string& storyboard, const std::string& identifier,
                                    Builder builder);
  // The controller made by instantiateInitialViewController.
  static void registerInitialController(const std::string& storyboard, Builder builder);
  static std::shared_ptr<Storyboard> storyboardWithName(const std::string& name);
  // Whether the storyboard was packaged with that controller (an empty builder takes it out).
  static bool hasController(const std::string& storyboard, const std::string& identifier);

  explicit Storyboard(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  // An unknown identifier aborts: the storyboard was packaged without it.
  std::shared_ptr<ViewController> instantiateViewControllerWithIdentifier(
      const std::string& identifier) const;
  std::shared_ptr<ViewController> instantiateInitialViewController() const;

 private:
  std::string name_;
};

}  // namespace uikit
