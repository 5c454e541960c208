#pragma once
#include <optional>
#include <string>
#include <vector>

namespace uikit {

enum class FontWeight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };

// A font is a name and a size; text metrics never look at glyphs (see TextMetrics).
class Font {
 public:
  Font() = default;

  // Installed faces only (resources/fonts plus the built-in ones); an unknown name gives none.
  static std::optional<Font> fontWithName(const std::string& name, double size);
  static Font systemFontOfSize(double size, FontWeight weight = FontWeight::regular);
  static Font boldSystemFontOfSize(double size) { return systemFontOfSize(size, FontWeight::bold); }

  // Test hook and the host: add a face name (fonts found under resources/fonts register themselves).
  static void registerFontName(const std::string& name);
  // Test hook: takes an added face out again, so the next test meets the installed faces only.
  static void unregisterFontName(const std::string& name);
  static std::vector<std::string> installedFontNames();

  double pointSize() const { return size_; }
  const std::string& fontName() const { return name_; }
  FontWeight weight() const { return weight_; }
  Font fontWithSize(double size) const;
  // Text-metric figures: advance a code point, height of a line.
  double advance() const { return 0.5 * size_; }
  double lineHeight() const { return 1.2 * size_; }

  bool operator==(const Font&) const = default;

 private:
  Font(std::string name, double size, FontWeight weight)
      : name_(std::move(name)), size_(size), weight_(weight) {}
  std::string name_ = ".SFUI-Regular";
  double size_ = 17;
  FontWeight weight_ = FontWeight::regular;
};

}  // namespace uikit
