#pragma once

namespace tesvane {

// Registers the interface files of the named popups ("Rate", "Rate2", "NoAllWallpapers", "NoFavorites",
// "PhotoAccess", "Push", "Widget", "Widget1", "NewVersion"). Idempotent.
void registerPopupInterfaceFiles();

}  // namespace tesvane
