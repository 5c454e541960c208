#include "catalogue/LiveWallpaperCache.h"

namespace tesvane {

void LiveWallpaperCache::config() {}

}  // namespace tesvane
