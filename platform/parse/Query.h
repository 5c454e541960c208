#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/parse/Object.h"

namespace parse {

// A REST query on one class. Constraints on the same key combine ({"$gt":..,"$lt":..}); equality replaces
// them. `selectKeys` limits the data keys that come back (REST "keys"); `includeKey` expands pointer keys
// (REST "include") and has no effect on plain columns.
class Query {
 public:
  using FindCallback =
      std::function<void(std::optional<Objects> objects, std::optional<foundation::Error> error)>;
  using GetCallback = std::function<void(ObjectPtr object, std::optional<foundation::Error> error)>;
  // A find's answer as it came: the records, and how many rows the server sent. Rows that are not records
  // (not an object, no object id) are left out of `objects` but counted in `rowCount`, so a caller paging by
  // `limit` can tell a full page from the last one.
  struct FindAnswer {
    Objects objects;
    std::size_t rowCount = 0;
  };
  using FindAnswerCallback =
      std::function<void(std::optional<FindAnswer> answer, std::optional<foundation::Error> error)>;

  explicit Query(std::string className);
  static Query queryWithClassName(const std::string& className) { return Query(className); }

  Query& whereKeyExists(const std::string& key);
  Query& whereKeyDoesNotExist(const std::string& key);
  Query& whereKeyEqualTo(const std::string& key, foundation::Value value);
  Query& whereKeyNotEqualTo(const std::string& key, foundation::Value value);
  Query& whereKeyGreaterThan(const std::string& key, foundation::Value value);
  Query& whereKeyGreaterThanOrEqualTo(const std::string& key, foundation::Value value);
  Query& whereKeyLessThan(const std::string& key, foundation::Value value);
  Query& whereKeyLessThanOrEqualTo(const std::string& key, foundation::Value value);
  Query& whereKeyContainedIn(const std::string& key, foundation::Value::Array values);
  Query& whereKeyContainsAllObjectsInArray(const std::string& key, foundation::Value::Array values);

  // Replace the order; the add* forms append a further sort key.
  Query& orderByAscending(const std::string& key);
  Query& orderByDescending(const std::string& key);
  Query& addAscendingOrder(const std::string& key);
  Query& addDescendingOrder(const std::string& key);

  int limit() const { return limit_; }
  void setLimit(int limit) { limit_ = limit; }
  int skip() const { return skip_; }
  void setSkip(int skip) { skip_ = skip; }

  Query& selectKeys(const std::vector<std::string>& keys);
  Query& includeKey(const std::string& key);

  const std::string& parseClassName() const { return className_; }
  // The REST parameters this query sends: "where" (dictionary), "order", "limit", "skip", "keys", "include"
  // (only those set).
  foundation::Value::Dictionary restParameters() const;
  // The URL query string of the request.
  std::string urlQuery() const;

  // The callback runs exactly once on main: objects, or an error (network 100, server code and message),
  // after the request time-out at the latest.
  void findObjectsInBackgroundWithBlock(FindCallback callback) const;
  // The same find, answering with the row count as well.
  void findAnswerInBackgroundWithBlock(FindAnswerCallback callback) const;
  // The first match; no match gives error 101.
  void getFirstObjectInBackgroundWithBlock(GetCallback callback) const;

 private:
  Query& addConstraint(const std::string& key, const std::string& op, foundation::Value value);
  std::string className_;
  foundation::Value::Dictionary where_;
  std::vector<std::string> order_;
  int limit_ = 100;
  int skip_ = 0;
  std::optional<std::vector<std::string>> keys_;
  std::vector<std::string> include_;
};

}  // namespace parse
