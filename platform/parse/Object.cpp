/*
 * Holds one record's data in data_ and the keys the caller changed in dirty_, so a save sends only
 * those keys. Server JSON enters through applyServerFields, which moves objectId, createdAt and
 * updatedAt into their fields and drops the other system keys; fromRest and fetch replace every
 * data key, while a save merges back only the system fields of the answer. Saves run through
 * Parse::perform, so their callbacks come on main, and hold the object weakly. saveAllInBackground
 * joins several saves with a shared counter, and fetch blocks on Parse::performSync.
 */
#include "platform/parse/Object.h"

#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/parse/Parse.h"
#include "platform/parse/ParseError.h"

namespace parse {

namespace {

using foundation::Value;

// These keys cannot be set by the caller and are never stored in data_.
bool isSystemKey(const std::string& key) {
  return key == "objectId" || key == "createdAt" || key == "updatedAt" || key == "ACL" ||
         key == "className" || key == "__type";
}

// The server sends its system times as plain ISO strings; data keys carry Date values.
std::optional<foundation::Date> dateOf(const Value& v) {
  // Date values are taken as they are and strings go through ISO 8601 parsing; any other kind
  // gives none.
  if (const foundation::Date* d = v.ifDate()) return *d;
  if (const std::string* s = v.ifString()) return foundation::Date::fromIso8601(*s);
  return std::nullopt;
}

std::string classPath(const std::string& className) { return "classes/" + className; }

}  // namespace

Object::Object(std::string className) : className_(std::move(className)) {}

ObjectPtr Object::objectWithClassName(const std::string& className) {
  return std::make_shared<Object>(className);
}

ObjectPtr Object::objectWithoutDataWithClassName(const std::string& className, const std::string& objectId) {
  auto o = std::make_shared<Object>(className);
  o->objectId_ = objectId;
  return o;
}

ObjectPtr Object::fromRest(const std::string& className, Value::Dictionary json) {
  auto id = json.find("objectId");
  // A record without a non-empty string objectId gives nullptr rather than an object that would
  // save as new.
  if (id == json.end() || !id->second.isString() || id->second.string().empty()) return nullptr;
  auto o = std::make_shared<Object>(className);
  o->applyServerFields(std::move(json), true);
  return o;
}

void Object::applyServerFields(Value::Dictionary json, bool replaceData) {
  // Replacing also clears dirty_, so unsaved local changes are discarded by fromRest and fetch.
  if (replaceData) {
    data_.clear();
    dirty_.clear();
  }
  for (auto& [key, value] : json) {
    if (key == "objectId") {
      // A non-string objectId or an unreadable date is ignored and the previous value stays.
      if (const std::string* s = value.ifString()) objectId_ = *s;
    } else if (key == "createdAt") {
      if (auto d = dateOf(value)) createdAt_ = d;
    } else if (key == "updatedAt") {
      if (auto d = dateOf(value)) updatedAt_ = d;
    } else if (!isSystemKey(key)) {
      data_.insert_or_assign(key, std::move(value));
    }
  }
}

std::vector<std::string> Object::allKeys() const {
  std::vector<std::string> keys;
  keys.reserve(data_.size());
  for (const auto& [key, value] : data_) keys.push_back(key);
  return keys;
}

std::optional<Value> Object::objectForKey(const std::string& key) const {
  auto it = data_.find(key);
  if (it == data_.end()) return std::nullopt;
  return it->second;
}

bool Object::containsKey(const std::string& key) const { return data_.count(key) > 0; }

void Object::setObject(Value value, const std::string& key) {
  if (isSystemKey(key)) {
    foundation::print("Parse: \"" + key + "\" is kept by the server and cannot be set");
    return;
  }
  data_.insert_or_assign(key, std::move(value));
  dirty_.insert(key);
}

void Object::removeObjectForKey(const std::string& key) {
  // A key absent locally is still marked dirty once the record has an id, so the deletion reaches
  // the server even for a record known by id only; on a new record it is a no-op.
  if (data_.erase(key) > 0 || !objectId_.empty()) dirty_.insert(key);
}

void Object::saveInBackgroundWithBlock(SaveCallback callback) {
  Value::Dictionary body;
  for (const auto& key : dirty_) {
    auto it = data_.find(key);
    // A dirty key no longer in data_ was removed, so it is sent as a Delete operation.
    body[key] = it != data_.end() ? it->second : Value(Value::Dictionary{{"__op", "Delete"}});
  }
  bool isNew = objectId_.empty();
  std::string path = isNew ? classPath(className_) : classPath(className_) + "/" + objectId_;
  // weak_from_this is empty when the object is not owned by a shared_ptr; then, as when it is
  // destroyed before the answer, nothing is applied but the callback still runs.
  std::weak_ptr<Object> weak = weak_from_this();
  // Only the keys sent now are cleared on success; keys changed during the save stay dirty.
  std::set<std::string> sent = dirty_;
  Parse::perform(isNew ? "POST" : "PUT", path, "", Value(std::move(body)),
                 [weak, sent, callback = std::move(callback)](std::optional<Value> answer,
                                                              std::optional<foundation::Error> error) {
                   if (!error && answer) {
                     if (auto self = weak.lock()) {
                       // Keys changed again while the save was in flight stay dirty.
                       for (const auto& key : sent) self->dirty_.erase(key);
                       // Only system keys survive, so data echoed by the server cannot overwrite
                       // local values.
                       Value::Dictionary fields = answer->dictionary();
                       for (auto it = fields.begin(); it != fields.end();) {
                         it = isSystemKey(it->first) ? std::next(it) : fields.erase(it);
                       }
                       self->applyServerFields(std::move(fields), false);
                     }
                   }
                   if (callback) callback(!error, error);
                 });
}

void Object::saveAllInBackground(const Objects& objects, SaveCallback callback) {
  if (objects.empty()) {
    // Even an empty list answers asynchronously on main, never inside this call.
    foundation::DispatchQueue::main().async([callback] {
      if (callback) callback(true, std::nullopt);
    });
    return;
  }
  struct Pending {
    std::size_t left;
    std::optional<foundation::Error> firstError;
    SaveCallback callback;
  };
  // The shared counter needs no lock because each save callback runs on main. With three objects
  // where the second fails, left goes 3, 2, 1, 0 and the callback gets (false, that error); later
  // errors are dropped.
  auto pending = std::make_shared<Pending>(Pending{objects.size(), std::nullopt, std::move(callback)});
  for (const auto& o : objects) {
    o->saveInBackgroundWithBlock([pending](bool, std::optional<foundation::Error> error) {
      if (error && !pending->firstError) pending->firstError = error;
      if (--pending->left == 0 && pending->callback)
        pending->callback(!pending->firstError, pending->firstError);
    });
  }
}

std::optional<foundation::Error> Object::fetch(double timeout) {
  // Without an id no request is made: error 104 at once.
  if (objectId_.empty()) return parseError(kPFErrorMissingObjectId, "the object has no id to fetch");
  Parse::Result r =
      Parse::performSync("GET", classPath(className_) + "/" + objectId_, "", std::nullopt, timeout);
  if (r.error) return r.error;
  Value::Dictionary* fields = r.value->ifDictionary();
  if (!fields) return parseError(kPFErrorInvalidJSON, "the answer is not a record");
  // A successful fetch replaces every data key and clears dirty_.
  applyServerFields(std::move(*fields), true);
  return std::nullopt;
}

}  // namespace parse
