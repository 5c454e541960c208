#pragma once

namespace imagecache {

// Where a loaded image came from.
enum class ImageCacheType { none, disk, memory };

}  // namespace imagecache
