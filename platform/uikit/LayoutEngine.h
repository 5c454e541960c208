#pragma once
#include <memory>

namespace uikit {

class View;

// The layout pass: after every main-queue task, trees with views marked for layout are laid out top-down.
// A mark made during a pass waits for the next pass (one pass a turn, never a loop).
class LayoutEngine {
 public:
  // Installs the pass on the main run loop (once).
  static void install();
  // A view was marked: remember its tree, and make sure a pass comes.
  static void viewMarked(View& view);
  // Lays out every marked tree now.
  static void runPass();
  // layoutIfNeeded: from the highest marked ancestor down.
  static void layoutIfNeeded(View& view);
  static bool isInPass();
  // Positions the subviews of `parent` from the active constraints that concern them.
  static void solveConstraints(View& parent);

 private:
  static std::shared_ptr<View> rootOf(View& v);
};

}  // namespace uikit
