#pragma once

namespace tesvane {

// Registers the interface files of the named popups ("Rate", "Rate2", "NoAllWallpapers", "NoFavorites",
// "PhotoAccess", "Push", "Widget", "Widget1", "NewVersion", and the consent popup "GDRP"). Idempotent.
void registerPopupInterfaceFiles();

}  // namespace tesvane
