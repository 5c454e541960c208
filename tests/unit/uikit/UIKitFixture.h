/*
 * Shared base for the kit's unit tests. SetUp resets the shared application, the device profile,
 * the animation log, the transition animator and the touch dispatcher, and drops any first
 * responder, so one test's state does not carry into the next. show() builds a key window that the
 * fixture keeps until TearDown. RecordingController turns a controller's life-cycle callbacks into
 * entries of a log shared with the test.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/AnimationLog.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/DeviceProfile.h"
#include "platform/uikit/TouchDispatcher.h"
#include "platform/uikit/TransitionAnimator.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"
#include "support/VirtualClockTest.h"

namespace uikit_test {

// A fresh kit on the virtual clock: default device (a 375×812 notched phone), no windows, empty logs.
class UIKitTest : public testing_support::VirtualClockTest {
 protected:
  void SetUp() override {
    VirtualClockTest::SetUp();
    uikit::Application::sharedApplication().resetForTesting();
    uikit::Device::currentDevice().applyProfile(uikit::DeviceProfile{});
    uikit::AnimationLog::shared().clear();
    uikit::TransitionAnimator::shared().reset();
    uikit::TouchDispatcher::shared().reset();
    // Only called when some responder currently holds first-responder status; with none the step
    // is skipped.
    if (auto r = uikit::Responder::currentFirstResponder()) r->resignFirstResponder();
  }
  void TearDown() override {
    // Releases the window kept by show() before the application is reset and the virtual clock
    // torn down.
    window_.reset();
    uikit::Application::sharedApplication().resetForTesting();
    VirtualClockTest::TearDown();
  }

  // A key window showing `root`.
  std::shared_ptr<uikit::Window> show(const std::shared_ptr<uikit::ViewController>& root) {
    // Each call replaces the stored window, so only the most recent one stays owned by the
    // fixture.
    window_ = std::make_shared<uikit::Window>();
    window_->setRootViewController(root);
    window_->makeKeyAndVisible();
    return window_;
  }

  // Keeps the shown window alive for the whole test; tests compare views' window() against it.
  std::shared_ptr<uikit::Window> window_;
};

// A controller that writes its life-cycle calls into a shared log as "Name.call".
class RecordingController : public uikit::ViewController {
 public:
  // The log is shared through a pointer, so several controllers can append to one ordered list
  // that the test reads afterwards.
  RecordingController(std::string name, std::shared_ptr<std::vector<std::string>> log)
      : name_(std::move(name)), log_(std::move(log)) {}
  std::string className() const override { return name_; }
  void viewDidLoad() override { note("didLoad"); }
  void viewWillAppear(bool) override { note("willAppear"); }
  void viewDidAppear(bool) override { note("didAppear"); }
  void viewWillDisappear(bool) override { note("willDisappear"); }
  void viewDidDisappear(bool) override { note("didDisappear"); }

 private:
  void note(const char* what) { log_->push_back(name_ + "." + what); }
  std::string name_;
  std::shared_ptr<std::vector<std::string>> log_;
};

}  // namespace uikit_test
