#pragma once

namespace tesvane {

// Registers the tutorial's interface files: "TutorialView" and the five pages "TutorialViewCell1" to
// "TutorialViewCell5". Idempotent.
void registerTutorialInterfaceFiles();

}  // namespace tesvane
