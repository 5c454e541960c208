#pragma once

namespace tesvane {

// Registers the side menu in the storyboard "Main": "leftMenu" (the tab bar with its Settings, Info and
// Categories pages; Info in a navigation controller whose bar it hides) and "About". Idempotent; the
// app registers it at launch, before the window is built.
void registerMenuInterfaceFiles();

}  // namespace tesvane
