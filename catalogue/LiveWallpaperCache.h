#pragma once

namespace tesvane {

// Downloads the videos of live wallpapers into the Documents folder. Until the download session is part of
// the platform it is created unconfigured and downloads nothing.
class LiveWallpaperCache {
 public:
  LiveWallpaperCache() = default;
  void config();
};

}  // namespace tesvane
