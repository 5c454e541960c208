#pragma once

namespace uikit {

// Starts libvips once for the process (image decoding, encoding and filters share it).
void ensureVipsStarted();

}  // namespace uikit
