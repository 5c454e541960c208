#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/TransitionModifier.h"

namespace uikit {

class View;
class ViewController;

// The shared-element transition animator. It records what a transition would animate (matched ids,
// modifiers, animation type) and drives interactive dismissal; it never animates pixels.
class TransitionAnimator {
 public:
  enum class Kind { present, dismiss, push, pop };
  struct Record {
    Kind kind = Kind::present;
    std::string fromClass;
    std::string toClass;
    std::string animationType;            // "fade" by default; "none" when the shown controller has it off
    std::vector<std::string> matchedIds;  // transition ids present on both sides
    bool animated = false;
    bool interactive = false;
    std::string outcome;  // "", "finished", "cancelled"
  };

  static TransitionAnimator& shared();

  // Called by presentation and navigation before the views change. Calls willStartAnimatingFrom on the
  // controller being shown (pushed, presented, or returned to) when its transitions are on.
  void willShow(const std::shared_ptr<ViewController>& shown, const std::shared_ptr<ViewController>& from,
                Kind kind, bool animated);

  // Interactive dismissal: begin a pop (of a navigation stack) or a dismiss, follow the finger, then finish
  // (the pop / dismiss completes on main) or cancel (it is undone on main).
  void beginDismiss(const std::shared_ptr<ViewController>& vc, bool pop);
  bool isInteractive() const { return interactive_.active; }
  void update(double progress);
  double progress() const { return interactive_.progress; }
  void apply(const std::vector<TransitionModifier>& modifiers, const std::shared_ptr<View>& view);
  void finish(bool animated = true);
  void cancel(bool animated = true);

  // Test hooks.
  const std::vector<Record>& records() const { return records_; }
  // Modifiers applied during the interactive transition, per view.
  struct Applied {
    const View* view;
    std::vector<TransitionModifier> modifiers;
  };
  const std::vector<Applied>& applied() const { return applied_; }
  void reset();

 private:
  struct Interactive {
    bool active = false;
    bool pop = false;
    double progress = 0;
    std::weak_ptr<ViewController> vc;
  };
  Interactive interactive_;
  std::vector<Record> records_;
  std::vector<Applied> applied_;
};

}  // namespace uikit
