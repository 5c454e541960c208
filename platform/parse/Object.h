#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace parse {

class Object;
using ObjectPtr = std::shared_ptr<Object>;
using Objects = std::vector<ObjectPtr>;

// One server record: class name, object id, system times and data keys. Shared by pointer; used on the
// main thread.
class Object : public std::enable_shared_from_this<Object> {
 public:
  using SaveCallback = std::function<void(bool succeeded, std::optional<foundation::Error> error)>;

  explicit Object(std::string className);
  static ObjectPtr objectWithClassName(const std::string& className);
  // A record known by id only (nothing asked of the server).
  static ObjectPtr objectWithoutDataWithClassName(const std::string& className, const std::string& objectId);
  // A record from its REST JSON form ("objectId", "createdAt", "updatedAt", data keys; "ACL" and "className"
  // dropped). None when `json` is not a dictionary with a string "objectId".
  static ObjectPtr fromRest(const std::string& className, foundation::Value::Dictionary json);

  const std::string& className() const { return className_; }
  // Empty until the record has been saved or fetched.
  const std::string& objectId() const { return objectId_; }
  std::optional<foundation::Date> createdAt() const { return createdAt_; }
  std::optional<foundation::Date> updatedAt() const { return updatedAt_; }

  // Data keys only, in key order (never objectId, createdAt, updatedAt, ACL).
  std::vector<std::string> allKeys() const;
  // None when the key is absent; a Null value when the server holds null.
  std::optional<foundation::Value> objectForKey(const std::string& key) const;
  bool containsKey(const std::string& key) const;
  void setObject(foundation::Value value, const std::string& key);
  void removeObjectForKey(const std::string& key);
  const foundation::Value::Dictionary& data() const { return data_; }

  // POST (new) or PUT (known id) of the keys changed since the last save or fetch; callback on main.
  void saveInBackgroundWithBlock(SaveCallback callback);
  static void saveAllInBackground(const Objects& objects, SaveCallback callback);
  // Synchronous, bounded: replaces the data keys with the server's. Returns the error, none on success.
  std::optional<foundation::Error> fetch(double timeout = 5.0);

 private:
  void applyServerFields(foundation::Value::Dictionary json, bool replaceData);
  std::string className_;
  std::string objectId_;
  std::optional<foundation::Date> createdAt_;
  std::optional<foundation::Date> updatedAt_;
  foundation::Value::Dictionary data_;
  std::set<std::string> dirty_;
};

}  // namespace parse
