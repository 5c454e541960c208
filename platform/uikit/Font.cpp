/*
 * Keeps one process-wide list of face names that decides which named fonts exist. It is seeded
 * with built-in names and extended once with the font files found in the bundle's fonts folder.
 * Name lookups trigger that scan first, while system fonts skip the list and take a fixed name per
 * weight.
 */
#include "platform/uikit/Font.h"

#include <algorithm>
#include <filesystem>
#include <mutex>

#include "platform/foundation/Bundle.h"

namespace uikit {

namespace {
std::vector<std::string>& installed() {
  static std::vector<std::string> names = {
      "SFUIDisplay-Regular",  "SFUIDisplay-Medium", "SFUIDisplay-Semibold", "SFUIDisplay-Bold",
      "SFUIDisplay-Light",    "Helvetica",          "Helvetica-Bold",       "HelveticaNeue",
      "HelveticaNeue-Medium", "HelveticaNeue-Bold"};
  return names;
}

const char* systemName(FontWeight w) {
  switch (w) {
    case FontWeight::ultraLight:
      return ".SFUI-Ultralight";
    case FontWeight::thin:
      return ".SFUI-Thin";
    case FontWeight::light:
      return ".SFUI-Light";
    case FontWeight::regular:
      return ".SFUI-Regular";
    case FontWeight::medium:
      return ".SFUI-Medium";
    case FontWeight::semibold:
      return ".SFUI-Semibold";
    case FontWeight::bold:
      return ".SFUI-Bold";
    case FontWeight::heavy:
      return ".SFUI-Heavy";
    case FontWeight::black:
      return ".SFUI-Black";
  }
  // Reached only for a value outside the listed weights.
  return ".SFUI-Regular";
}
}  // namespace

// Faces shipped with the app: every font file under <resources>/fonts, named by its file name.
static void loadBundledFonts() {
  static bool loaded = false;
  if (loaded) return;
  // The flag is set before scanning, so a missing folder or read error is not retried, and a face
  // unregistered later stays gone.
  loaded = true;
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path dir = fs::path(foundation::Bundle::main().resourcesRoot()) / "fonts";
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    auto ext = it->path().extension().string();
    // Only .ttf and .otf extensions match, compared case-sensitively. The name is the file stem,
    // so Foo-Bold.ttf registers Foo-Bold.
    if (ext == ".ttf" || ext == ".otf") Font::registerFontName(it->path().stem().string());
  }
}

std::optional<Font> Font::fontWithName(const std::string& name, double size) {
  loadBundledFonts();
  auto& names = installed();
  if (std::find(names.begin(), names.end(), name) == names.end()) return std::nullopt;
  // Every named font gets regular weight, whatever the face name says.
  return Font(name, size, FontWeight::regular);
}

Font Font::systemFontOfSize(double size, FontWeight weight) { return Font(systemName(weight), size, weight); }

void Font::registerFontName(const std::string& name) {
  auto& names = installed();
  // Registering a name twice keeps one copy.
  if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

void Font::unregisterFontName(const std::string& name) {
  auto& names = installed();
  names.erase(std::remove(names.begin(), names.end(), name), names.end());
}

std::vector<std::string> Font::installedFontNames() {
  loadBundledFonts();
  return installed();
}

Font Font::fontWithSize(double size) const { return Font(name_, size, weight_); }

}  // namespace uikit
