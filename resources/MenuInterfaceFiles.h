#pragma once

namespace tesvane {

// Registers the side menu in the storyboard "Main": "leftMenu" (the tab bar with its Settings, Info and
// Categories pages; Info in a navigation controller whose bar it hides) and "About". Idempotent; the
// application delegate calls it before it builds the window.
void registerMenuInterfaceFiles();

}  // namespace tesvane
