/*
 * Builds and stores the top-100 wallpaper lists and works out the device's region. `create` starts
 * a build of eleven lists, which a background loop sends one by one through a two-place semaphore.
 * Each answer maps the server's ranked wallpaper ids onto catalogue records, stores them under the
 * list's key and frees a place. The last answer of a build ends it or starts the single pending
 * rebuild. Single lists can also be loaded outside a build; they share the semaphore but not the
 * build count.
 */
#include "catalogue/TopManager.h"

#include <algorithm>
#include <unordered_map>

#include "catalogue/DataParseSingleton.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/ConsoleLevels.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Semaphore.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/parse/Query.h"

namespace tesvane {

namespace {

constexpr int kTopListLength = 100;

// Indexed by region number: 0 and 8 both name "TopAnother" and 1 to 7 each name one region's
// table, so `regionCountries` must keep the same order.
const std::vector<std::string>& regionTables() {
  static const std::vector<std::string> tables{"TopAnother", "TopNorthAmerica", "TopLatinAmerica",
                                               "TopAfrica",  "TopMiddleEast",   "TopEurope",
                                               "TopAsia",    "TopPacific",      "TopAnother"};
  return tables;
}

// Country names as the device's English locale names them; entries match as parts of the name.
const std::vector<std::vector<std::string>>& regionCountries() {
  // The index matches `regionTables`. The empty first list and the missing ninth leave regions 0
  // and 8 to the fallback in `getRegionOnCurrentDevice`, where the first region in order with a
  // matching entry wins.
  static const std::vector<std::vector<std::string>> countries{
      {},
      {"United States", "Canada"},
      {"Anguilla",
       "Antigua & Barbuda",
       "Argentina",
       "Bahamas",
       "Barbados",
       "Belize",
       "Bermuda",
       "Bolivia",
       "Brazil",
       "Cayman Islands",
       "Chile",
       "Colombia",
       "Costa Rica",
       "Dominica",
       "Dominican Republic",
       "Ecuador",
       "El Salvador",
       "Grenada",
       "Guatemala",
       "Guyana",
       "Honduras",
       "Jamaica",
       "Mexico",
       "Montserrat",
       "Nicaragua",
       "Panama",
       "Paraguay",
       "Peru",
       "St. Lucia",
       "St. Kitts & Nevis",
       "St. Vincent & Grenadines",
       "Suriname",
       "Trinidad & Tobago",
       "Turks & Caicos",
       "Uruguay",
       "Venezuela",
       "British Virgin Islands"},
      {"Seychelles",
       "Sierra Leone",
       "South Africa",
       "Swaziland",
       "Tanzania",
       "Tunisia",
       "Uganda",
       "Zimbabwe",
       "Mauritius",
       "Mozambique",
       "Namibia",
       "Niger",
       "Nigeria",
       "S\u00e3o Tom\u00e9 & Pr\u00edncipe",
       "Kenya",
       "Liberia",
       "Madagascar",
       "Malawi",
       "Botswana",
       "Burkina Faso",
       "Cape Verde",
       "Chad",
       "Congo - Kinshasa",
       "Congo - Brazzaville",
       "Gambia",
       "Ghana",
       "Guinea-Bissau",
       "Angola",
       "Bahrain",
       "Benin"},
      {"United Arab Emirates", "Yemen", "Oman", "Qatar", "Saudi Arabia", "Senegal", "Kuwait", "Jordan",
       "Lebanon", "Egypt", "Mali", "Mauritania", "Algeria", "Bahrain", "Pakistan", "Azerbaijan"},
      {"Israel",      "Albania",   "Austria", "Belarus",       "Belgium",     "Bulgaria", "Croatia",
       "Cyprus",      "Czechia",   "Denmark", "Estonia",       "Finland",     "France",   "Germany",
       "Greece",      "Hungary",   "Iceland", "Ireland",       "Italy",       "Latvia",   "Lithuania",
       "Luxembourg",  "Macedonia", "Malta",   "Moldova",       "Netherlands", "Norway",   "Poland",
       "Portugal",    "Romania",   "Russia",  "Slovakia",      "Slovenia",    "Spain",    "Sweden",
       "Switzerland", "Turkey",    "Ukraine", "United Kingdom"},
      {"Kazakhstan",
       "Bhutan",
       "Brunei",
       "Cambodia",
       "Vietnam",
       "Fiji",
       "Uzbekistan",
       "Indonesia",
       "Kyrgyzstan",
       "Laos",
       "India",
       "Malaysia",
       "Micronesia",
       "Mongolia",
       "Nepal",
       "Palau",
       "Papua New Guinea",
       "Philippines",
       "Singapore",
       "Solomon Islands",
       "Sri Lanka",
       "Taiwan",
       "Tajikistan",
       "Thailand",
       "Turkmenistan",
       "Armenia",
       "China",
       "Korea",
       "Japan",
       "Hong Kong",
       "Macau"},
      {"Australia", "New Zealand"},
  };
  return countries;
}

// The region for a device whose country is unknown or matches no list; its table is "TopAnother".
constexpr std::int32_t kOtherWorld = 8;

}  // namespace

// Eleven lists. The first three are the world table's week list, its month list for the previous
// calendar month and its year list for the previous year. Then comes the week list of every region
// table 1 to 8, keyed by the table name, so every storage key stays distinct.
std::vector<TopManager::ListSpec> TopManager::listsToBuild() {
  std::vector<ListSpec> lists{
      {"kTop100", "Saves3", 0, std::nullopt},
      {"kTop100Month", "Saves3", 1, foundation::Value::Dictionary{{"month", 1}}},
      {"kTop100Year", "Saves3", 2, foundation::Value::Dictionary{{"year", 1}}},
  };
  const auto& tables = regionTables();
  for (std::size_t i = 1; i < tables.size(); ++i) lists.push_back({tables[i], tables[i], 0, std::nullopt});
  return lists;
}

// The region is refreshed first, but it is recomputed only while no positive region is cached.
void TopManager::create() {
  currentRegion_ = getRegionOnCurrentDevice();
  if (!semaphore_) semaphore_ = std::make_shared<foundation::Semaphore>(2);
  // Answers can come faster than eleven queries finish: one more build after the running one covers them.
  if (building_) {
    rebuildPending_ = true;
    return;
  }
  startBuild();
}

// `outstanding_` is set before any query goes out, and each answered list of this build decrements
// it once. The loop blocks in each semaphore wait on a global queue, so lists go out in order with
// at most two awaiting answers. It stops when the manager is gone or a wait fails.
void TopManager::startBuild() {
  const std::vector<ListSpec> lists = listsToBuild();
  building_ = true;
  outstanding_ = static_cast<int>(lists.size());
  std::weak_ptr<TopManager> weak = weak_from_this();
  foundation::DispatchQueue::global().async([weak, lists] {
    for (const ListSpec& spec : lists) {
      auto self = weak.lock();
      if (!self || !self->loadList(spec, true)) return;
    }
  });
}

void TopManager::loadTop100WithParameters(const std::string& key, const std::string& tableName,
                                          std::int32_t typeInterval, const Decrement& decrementDictionary,
                                          const foundation::Value& /*keys*/) {
  // This is a single list outside any build: its answer stores the list and frees a place but
  // leaves the build count alone.
  const ListSpec spec{key, tableName, typeInterval, decrementDictionary};
  if (!semaphore_) semaphore_ = std::make_shared<foundation::Semaphore>(2);
  if (foundation::RunLoop::main().isMainThread()) {
    // The wait for a free place must not block the main queue: the answers that free places arrive there.
    std::weak_ptr<TopManager> weak = weak_from_this();
    foundation::DispatchQueue::global().async([weak, spec] {
      if (auto self = weak.lock()) self->loadList(spec, false);
    });
    return;
  }
  // Off the main thread, the caller's own thread waits for a free place.
  loadList(spec, false);
}

void TopManager::loadTop100WithParameters(const std::string& key, const std::string& tableName,
                                          std::int32_t typeInterval, const Decrement& decrementDictionary) {
  loadTop100WithParameters(key, tableName, typeInterval, decrementDictionary, foundation::Value());
}

// With no decrement, the period key is taken from the current date.
void TopManager::loadTop100WithParameters(const std::string& key, const std::string& tableName,
                                          std::int32_t typeInterval) {
  loadTop100WithParameters(key, tableName, typeInterval, std::nullopt, foundation::Value());
}

bool TopManager::loadList(const ListSpec& spec, bool partOfBuild) {
  // The semaphore is copied into the callback, so its place is given back even when the manager is
  // destroyed before the answer arrives.
  if (!semaphore_) semaphore_ = std::make_shared<foundation::Semaphore>(2);
  std::shared_ptr<foundation::Semaphore> semaphore = semaphore_;
  // The answers that free places arrive on the main loop; once it has stopped, no place comes free.
  if (!semaphore->wait()) return false;
  const parse::Query query = queryFromTableName(spec.tableName, spec.typeInterval, spec.decrement);
  const std::optional<std::string> periodKey = returnKey(spec.typeInterval, spec.decrement);
  // With a period type outside 0 to 2 the key ends in a bare underscore, as in "kTop100_".
  const std::string storageKey = spec.key + "_" + periodKey.value_or("");
  std::weak_ptr<TopManager> weak = weak_from_this();
  query.findObjectsInBackgroundWithBlock(
      [weak, semaphore, storageKey, partOfBuild](std::optional<parse::Objects> rows,
                                                 std::optional<foundation::Error> error) {
        auto self = weak.lock();
        // Only a non-empty answer replaces the stored list. An empty or failed answer keeps the
        // previous list, and only in that case is an error logged.
        if (self && rows && !rows->empty()) {
          std::vector<foundation::Value> ids;
          ids.reserve(rows->size());
          for (const auto& row : *rows) {
            if (!row) continue;
            // A row without its wallpaper id names no wallpaper.
            const foundation::Value* id = nullptr;
            auto found = row->data().find("wallpaperIDString");
            if (found != row->data().end()) id = &found->second;
            // Rows whose id is not a string are dropped, so the ranks after them move up one.
            if (id && id->isString()) ids.push_back(*id);
          }
          self->storeAnswer(storageKey, ids);
        } else if (error) {
          foundation::print("top list " + storageKey + " not loaded: " + error->localizedDescription);
        }
        // Signalled on every answer, stored or not, so a failed query never keeps its place.
        semaphore->signal();
        if (self && partOfBuild) self->buildListFinished();
      });
  return true;
}

void TopManager::storeAnswer(const std::string& storageKey, const std::vector<foundation::Value>& ids) const {
  std::unordered_map<std::string, std::size_t> slotOfId;
  // Slots follow the server's order (descending by the period column), capped at 100; `emplace`
  // keeps the first rank of a duplicate id.
  for (std::size_t i = 0; i < ids.size() && i < static_cast<std::size_t>(kTopListLength); ++i) {
    slotOfId.emplace(ids[i].string(), i);
  }
  const std::size_t slots = std::min(ids.size(), static_cast<std::size_t>(kTopListLength));
  WallpaperRecords placed(slots);
  auto catalogue = DataParseSingleton::sharedManager()->allWallpapers();
  if (catalogue) {
    for (const auto& record : *catalogue) {
      auto slot = slotOfId.find(record->objectId());
      // A slot takes the first catalogue record with that object id.
      if (slot != slotOfId.end() && !placed[slot->second]) placed[slot->second] = record;
    }
  }
  WallpaperRecords list;
  list.reserve(slots);
  // Holes for ids missing from the catalogue are dropped, so the ranks close up: ids [A, B, C]
  // with only A and C in the catalogue store [A, C]. Without a catalogue, an empty list is stored.
  for (auto& record : placed) {
    if (record) list.push_back(std::move(record));
  }
  auto& defaults = foundation::UserDefaults::standard();
  defaults.setObject(DataParseSingleton::convertArray(list), storageKey);
  foundation::printDebug("--------- " + storageKey);
  defaults.synchronize();
}

void TopManager::buildListFinished() {
  // Answers of single loads never reach here, so only the build's own lists count down.
  if (--outstanding_ > 0) return;
  building_ = false;
  // However many `create` calls arrived during the build, exactly one more build runs.
  if (rebuildPending_) {
    rebuildPending_ = false;
    startBuild();
  }
}

parse::Query TopManager::queryFromTableName(const std::string& tableName, std::int32_t typeInterval,
                                            const Decrement& decrementDictionary) const {
  parse::Query query(tableName);
  query.setLimit(kTopListLength);
  const std::optional<std::string> key = returnKey(typeInterval, decrementDictionary);
  if (key) {
    // The period key is also the server column that holds that period's save count, so the query
    // sorts by it. Without a key, no order is asked for.
    query.selectKeys({*key, "wallpaperIDString"});
    query.orderByDescending(*key);
  } else {
    query.selectKeys({"wallpaperIDString"});
  }
  return query;
}

std::optional<std::string> TopManager::returnKey(std::int32_t typeInterval,
                                                 const Decrement& decrementDictionary) {
  const foundation::Calendar calendar = foundation::Calendar::gregorian(foundation::TimeZone::local());
  foundation::Date date = foundation::Date::now();
  if (decrementDictionary) {
    // Calendar steps, not fixed day counts: 30 days back from 31 March is still March, and 365 days back
    // from 31 December of a leap year is still that year.
    foundation::DateComponents back;
    if (auto month = decrementDictionary->find("month"); month != decrementDictionary->end())
      back.month = -month->second.integerValue();
    if (auto year = decrementDictionary->find("year"); year != decrementDictionary->end())
      back.year = -year->second.integerValue();
    // A failed calendar step leaves the current date in place.
    if (back.month || back.year) date = calendar.dateByAddingComponents(back, date).value_or(date);
  }
  switch (typeInterval) {
    case 0: {
      // The week's own year: the days of late December that count as week 1 belong to the next year's week.
      const auto parts = calendar.components(
          foundation::CalendarUnit::WeekOfYear | foundation::CalendarUnit::YearForWeekOfYear, date);
      return weekKey(parts.weekOfYear.value_or(0), parts.yearForWeekOfYear.value_or(0));
    }
    case 1:
      // Month numbers are not padded: the third month gives "m3_<year>".
      return "m" + std::to_string(calendar.component(foundation::CalendarUnit::Month, date)) + "_" +
             std::to_string(calendar.component(foundation::CalendarUnit::Year, date));
    case 2:
      return "y" + std::to_string(calendar.component(foundation::CalendarUnit::Year, date));
    default:
      return std::nullopt;
  }
}

std::string TopManager::weekKey(std::int64_t week, std::int64_t yearForWeek) {
  return "w" + std::to_string(week) + "_" + std::to_string(yearForWeek);
}

std::string TopManager::getTableNameFromRegion(std::int32_t region) {
  const auto& tables = regionTables();
  // Bounds are checked: a negative region or one past 8 gives the empty string.
  if (region < 0 || static_cast<std::size_t>(region) >= tables.size()) return "";
  return tables[static_cast<std::size_t>(region)];
}

// The table names in region order, index 0 included.
std::vector<std::string> TopManager::getStringTableNamesForRegions() const { return regionTables(); }

std::vector<std::string> TopManager::getStringTableNamesForRegionsWithSpaces() {
  // Display names in region order, except that index 0 is the world table and index 8 reads as the
  // other world.
  return {"Saves3",     "Top North America", "Top Latin America", "Top Africa",     "Top Middle East",
          "Top Europe", "Top Asia",          "Top Pacific",       "Top Other World"};
}

std::optional<std::string> TopManager::getEnglishNameForCurrentCountry() {
  // For example, "English (United States)" yields "United States": the text after the first '('
  // with its last character removed. A language-only identifier has no parenthesis and yields
  // none.
  const std::string name =
      foundation::Locale("en_US").displayNameForIdentifier(foundation::Locale::current().localeIdentifier());
  const std::size_t open = name.find('(');
  if (open == std::string::npos) return std::nullopt;
  std::string country = name.substr(open + 1);
  if (!country.empty()) country.pop_back();
  return country;
}

bool TopManager::isArrayIncludeCountryName(const std::string& name, const std::vector<std::string>& array) {
  for (const auto& entry : array) {
    // A case-sensitive substring test: an entry matches anywhere inside the name.
    if (name.find(entry) != std::string::npos) return true;
  }
  return false;
}

std::int32_t TopManager::getRegionOnCurrentDevice() const {
  // 0 means not yet worked out. This const method never caches the result; `create` and
  // `currentRegion` do.
  if (currentRegion_ > 0) return currentRegion_;
  const std::optional<std::string> country = getEnglishNameForCurrentCountry();
  if (!country) return kOtherWorld;
  const auto& countries = regionCountries();
  // Regions 1 to 7 are checked; an empty country name matches no entry and falls through to 8.
  for (std::size_t region = 1; region < countries.size(); ++region) {
    if (isArrayIncludeCountryName(*country, countries[region])) return static_cast<std::int32_t>(region);
  }
  return kOtherWorld;
}

std::int32_t TopManager::currentRegion() {
  // The save report asks for the region before the first catalogue answer too.
  if (currentRegion_ == 0) currentRegion_ = getRegionOnCurrentDevice();
  return currentRegion_;
}

}  // namespace tesvane
