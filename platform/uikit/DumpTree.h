#pragma once
#include <memory>
#include <string>

namespace uikit {

class View;

struct DumpOptions {
  // Children of hidden views are left out unless asked for.
  bool includeHiddenSubtrees = false;
};

// The screen as text, one line a view, two spaces of indent a level:
//   Class #accessibilityId tag=N (x,y,w,h) alpha=0.5 hidden "text" image=name extras...
// Numbers print without trailing zeros; fields are omitted when they have their default value. A window's
// dump ends with a "Keyboard (x,y,w,h)" line while the keyboard is up.
std::string dumpTree(const std::shared_ptr<View>& view, const DumpOptions& options = {});

}  // namespace uikit
