/*
 * Answers locale questions through ICU. The current locale and the preferred languages are held
 * process-wide under one mutex so that tests and device profiles can inject them. Identifiers are
 * canonicalised by ICU before each query. isKnownIdentifier checks the language against ICU's
 * available locales, and the region against the ISO codes or a numeric area ICU can name.
 */
#include "platform/foundation/Locale.h"

#include <unicode/locid.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <mutex>

#include "platform/foundation/IcuSupport.h"

namespace foundation {

namespace {
std::mutex gMutex;
std::optional<Locale> gCurrent;
std::optional<std::vector<std::string>> gPreferred;

icu::Locale icuLocale(const std::string& identifier) {
  return icu::Locale::createCanonical(identifier.c_str());
}
}  // namespace

Locale::Locale(std::string identifier) : identifier_(std::move(identifier)) {}

Locale Locale::current() {
  std::lock_guard lock(gMutex);
  // Falls back to "en_US" while nothing is injected; a copy is returned, so the caller keeps no
  // reference into the guarded state.
  return gCurrent ? *gCurrent : Locale("en_US");
}

void Locale::setCurrent(std::optional<Locale> locale) {
  std::lock_guard lock(gMutex);
  gCurrent = std::move(locale);
}

std::vector<std::string> Locale::preferredLanguages() {
  std::lock_guard lock(gMutex);
  // Falls back to the single entry "en-US" while no list is injected.
  return gPreferred ? *gPreferred : std::vector<std::string>{"en-US"};
}

void Locale::setPreferredLanguages(std::optional<std::vector<std::string>> languages) {
  std::lock_guard lock(gMutex);
  gPreferred = std::move(languages);
}

std::vector<std::string> Locale::availableLocaleIdentifiers() {
  std::vector<std::string> out;
  std::int32_t count = 0;
  const icu::Locale* locales = icu::Locale::getAvailableLocales(count);
  for (std::int32_t i = 0; i < count; ++i) out.emplace_back(locales[i].getName());
  // The list is sorted by byte value rather than kept in ICU's order.
  std::sort(out.begin(), out.end());
  return out;
}

bool Locale::isKnownIdentifier(const std::string& identifier) {
  icu::Locale locale = icuLocale(identifier);
  // An empty identifier is refused even when ICU makes a locale of it, and so is one with no
  // language part.
  if (locale.isBogus() || identifier.empty()) return false;
  std::string language = locale.getLanguage();
  std::string country = locale.getCountry();
  if (language.empty()) return false;
  std::int32_t count = 0;
  const icu::Locale* locales = icu::Locale::getAvailableLocales(count);
  bool knownLanguage = false;
  // Stops at the first available locale whose language matches; a language with no ICU data fails
  // here, whatever its region.
  for (std::int32_t i = 0; i < count && !knownLanguage; ++i)
    knownLanguage = language == locales[i].getLanguage();
  if (!knownLanguage) return false;
  if (country.empty()) return true;
  // A UN M.49 area ("419": Latin America) names a region as well as a country code does.
  if (country.size() == 3 && std::all_of(country.begin(), country.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
      })) {
    icu::UnicodeString name;
    // A numeric area counts only when ICU has an English name for it; an unknown area comes back
    // as its own digits, which the comparison rejects.
    icu::Locale("und", country.c_str()).getDisplayCountry(icu::Locale::getEnglish(), name);
    return icu_support::fromIcu(name) != country;
  }
  // Any other region must match an entry in ICU's null-terminated ISO list; a three-letter
  // alphabetic code, for example, is not in it and gives false.
  for (const char* const* c = icu::Locale::getISOCountries(); *c; ++c) {
    if (country == *c) return true;
  }
  return false;
}

std::vector<std::string> Locale::isoCountryCodes() {
  std::vector<std::string> out;
  for (const char* const* c = icu::Locale::getISOCountries(); *c; ++c) out.emplace_back(*c);
  return out;
}

std::optional<std::string> Locale::countryCode() const {
  std::string country = icuLocale(identifier_).getCountry();
  if (country.empty()) return std::nullopt;
  return country;
}

std::string Locale::languageCode() const { return icuLocale(identifier_).getLanguage(); }

std::string Locale::displayNameForIdentifier(const std::string& identifier) const {
  icu::UnicodeString name;
  icuLocale(identifier).getDisplayName(icuLocale(identifier_), name);
  return icu_support::fromIcu(name);
}

std::optional<std::string> Locale::displayNameForCountryCode(const std::string& code) const {
  if (code.empty()) return std::nullopt;
  icu::UnicodeString name;
  // The "und" language leaves only the region to be named, in this locale's language.
  icu::Locale("und", code.c_str()).getDisplayCountry(icuLocale(identifier_), name);
  std::string text = icu_support::fromIcu(name);
  // ICU echoes a code it has no name for.
  std::string upper = code;
  for (auto& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  // The echo may come back upper-cased, so "zz" returning "ZZ" also gives none.
  if (text.empty() || text == code || text == upper) return std::nullopt;
  return text;
}

}  // namespace foundation
