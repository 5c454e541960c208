#pragma once
#include <optional>
#include <string>
#include <vector>

namespace foundation {

// A locale by identifier ("en_US", "pt_BR", "en"); names come from ICU's CLDR data.
class Locale {
 public:
  explicit Locale(std::string identifier);

  // The device locale: the injected one when set, else "en_US".
  static Locale current();
  // Test hook / device profile; none restores "en_US".
  static void setCurrent(std::optional<Locale> locale);
  // The user's language list, most preferred first ("en", "ru-RU", ...); injected, default {"en"}.
  static std::vector<std::string> preferredLanguages();
  static void setPreferredLanguages(std::optional<std::vector<std::string>> languages);
  // Identifiers of the locales ICU has data for ("en", "en_US", ...), sorted.
  static std::vector<std::string> availableLocaleIdentifiers();
  // A language ICU has data for, with a known region when one is named ("en_US", "pt-BR", "fr"); "xx_YY"
  // or "english" are not.
  static bool isKnownIdentifier(const std::string& identifier);
  // Two-letter upper-case region codes ICU knows.
  static std::vector<std::string> isoCountryCodes();

  const std::string& localeIdentifier() const { return identifier_; }
  // Upper-case region ("US"); none when the identifier names no region.
  std::optional<std::string> countryCode() const;
  // Lower-case language ("en").
  std::string languageCode() const;

  // The name of a locale identifier in this locale's language: "en_US" in en_US gives "English (United
  // States)".
  std::string displayNameForIdentifier(const std::string& identifier) const;
  // The name of a region code in this locale's language ("DE" -> "Germany"); none for an unknown code.
  std::optional<std::string> displayNameForCountryCode(const std::string& code) const;

  bool operator==(const Locale&) const = default;

 private:
  std::string identifier_;
};

}  // namespace foundation
