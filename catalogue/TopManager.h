#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/WallpaperRecord.h"
#include "platform/foundation/Value.h"

namespace foundation {
class Semaphore;
}
namespace parse {
class Query;
}

namespace tesvane {

// Builds the top-100 lists from the server's per-period save counters (the world table "Saves3" and one
// table per world region), turns them into catalogue records and keeps them in the standard user defaults
// under "<list key>_<period key>", where the list selection reads them. Also decides the device's region.
//
// Period keys: "w<week>_<year>" (week of year with the year that week belongs to), "m<month>_<year>",
// "y<year>", from the Gregorian calendar in the device's time zone. The server's seeder and cloud code follow
// the same rule (server/period-calendar.js).
class TopManager : public std::enable_shared_from_this<TopManager> {
 public:
  // A decrement dictionary: {"month": n} moves the date back n calendar months, {"year": n} n years.
  using Decrement = std::optional<foundation::Value::Dictionary>;

  TopManager() = default;

  // Computes the region and starts loading every list (at most two queries in flight). While a build is
  // running, further calls coalesce into one more build after it.
  void create();

  void loadTop100WithParameters(const std::string& key, const std::string& tableName,
                                std::int32_t typeInterval, const Decrement& decrementDictionary,
                                const foundation::Value& keys);
  void loadTop100WithParameters(const std::string& key, const std::string& tableName,
                                std::int32_t typeInterval, const Decrement& decrementDictionary);
  void loadTop100WithParameters(const std::string& key, const std::string& tableName,
                                std::int32_t typeInterval);
  parse::Query queryFromTableName(const std::string& tableName, std::int32_t typeInterval,
                                  const Decrement& decrementDictionary) const;
  // None for a period type other than 0 (week), 1 (month), 2 (year).
  static std::optional<std::string> returnKey(std::int32_t typeInterval,
                                              const Decrement& decrementDictionary);
  // "w<week>_<year of that week>".
  static std::string weekKey(std::int64_t week, std::int64_t yearForWeek);

  // "TopAnother" for 0 and 8, the region's table for 1 to 7, the empty string otherwise.
  static std::string getTableNameFromRegion(std::int32_t region);
  std::vector<std::string> getStringTableNamesForRegions() const;
  static std::vector<std::string> getStringTableNamesForRegionsWithSpaces();
  std::int32_t getRegionOnCurrentDevice() const;
  static std::optional<std::string> getEnglishNameForCurrentCountry();
  // YES when the name contains an entry of the list (letter case counts).
  static bool isArrayIncludeCountryName(const std::string& name, const std::vector<std::string>& array);

  // The device's region 1 to 8; worked out on first use when asked before the first `create`.
  std::int32_t currentRegion();
  const std::shared_ptr<foundation::Semaphore>& semaphore() const { return semaphore_; }

  // Test hook: whether a build is loading lists.
  bool isBuilding() const { return building_; }

 private:
  struct ListSpec {
    std::string key;
    std::string tableName;
    std::int32_t typeInterval;
    Decrement decrement;
  };
  static std::vector<ListSpec> listsToBuild();
  void startBuild();
  // False when no query was sent: the app is shutting down.
  bool loadList(const ListSpec& spec, bool partOfBuild);
  void storeAnswer(const std::string& storageKey, const std::vector<foundation::Value>& rows) const;
  void buildListFinished();

  std::int32_t currentRegion_ = 0;
  std::shared_ptr<foundation::Semaphore> semaphore_;
  bool building_ = false;
  bool rebuildPending_ = false;
  int outstanding_ = 0;
};

}  // namespace tesvane
