#pragma once

namespace uikit {

// Starts libvips once for the process (image decoding, encoding and filters share it).
void ensureVipsStarted();

// Keeps libvips to the formats built into it (JPEG, PNG, GIF, WebP, TIFF, SVG): the add-on modules it would
// load at start (HEIF, PDF, ImageMagick, slide scanners and their libraries) take most of its start-up time
// and several megabytes, for formats the app never decodes. Sets the process environment: call at the start
// of main, before any other thread runs. An install prefix already named in the environment is left alone.
void useBuiltInImageFormatsOnly();

}  // namespace uikit
