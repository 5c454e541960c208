/*
 * Builds the parameters of a Parse REST find on one class and runs it in the background. The
 * builder methods fill where_, order_, keys_ and include_, and each returns the query so calls can
 * be chained. restParameters turns those fields into a dictionary, and urlQuery turns that
 * dictionary into a percent-encoded query string. findAnswerInBackgroundWithBlock sends a GET to
 * classes/<className> with that string, decodes the answer into objects on the worker that ran the
 * request, and posts the outcome to the main queue. The find and get-first forms are thin wrappers
 * over it.
 */
#include "platform/parse/Query.h"

#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Url.h"
#include "platform/parse/Parse.h"
#include "platform/parse/ParseError.h"

namespace parse {

namespace {

using foundation::Value;

// Joins with commas and no spaces: {"-score", "name"} gives "-score,name", and an empty list gives
// an empty string.
std::string joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts) {
    if (!out.empty()) out += ",";
    out += p;
  }
  return out;
}

// A constraint dictionary ({"$gt": ...}) as opposed to an equality value.
bool isConstraint(const Value& v) {
  // Only the first key is looked at, and an empty dictionary counts as an equality value rather
  // than a constraint.
  const Value::Dictionary* d = v.ifDictionary();
  return d && !d->empty() && d->begin()->first.starts_with("$");
}

// Each path of objectsFromAnswer fills exactly one of the two: either the decoded answer or the
// error.
struct FindOutcome {
  std::optional<Query::FindAnswer> answer;
  std::optional<foundation::Error> error;
};

// The "results" of a find answer as objects. Records that are not objects with an id are skipped (and said);
// an answer without a results list is an error.
FindOutcome objectsFromAnswer(const std::string& className, Parse::Result r) {
  // A transport or server error passes through untouched, and the answer body is not read.
  if (r.error) return {std::nullopt, r.error};
  Value::Dictionary* answer = r.value ? r.value->ifDictionary() : nullptr;
  Value::Array* results = nullptr;
  if (answer) {
    auto it = answer->find("results");
    if (it != answer->end()) results = it->second.ifArray();
  }
  if (!results) {
    foundation::print("Parse: a find on " + className + " answered without a results list");
    return {std::nullopt, parseError(kPFErrorInvalidJSON, "the answer has no results list")};
  }
  Query::FindAnswer found;
  // rowCount counts every row the server sent, before any is dropped. For example, 3 rows of which
  // one is not a dictionary give rowCount 3, two objects and a log line about 1 skipped record.
  found.rowCount = results->size();
  found.objects.reserve(results->size());
  for (Value& record : *results) {
    Value::Dictionary* fields = record.ifDictionary();
    // The record's fields are moved out of the answer. A null from Object::fromRest is dropped in
    // the same way as a row that is not a dictionary.
    ObjectPtr o = fields ? Object::fromRest(className, std::move(*fields)) : nullptr;
    if (o) found.objects.push_back(std::move(o));
  }
  if (const std::size_t skipped = found.rowCount - found.objects.size(); skipped > 0) {
    foundation::print("Parse: " + std::to_string(skipped) + " malformed record(s) of " + className +
                      " skipped");
  }
  return {std::move(found), std::nullopt};
}

}  // namespace

Query::Query(std::string className) : className_(std::move(className)) {}

Query& Query::addConstraint(const std::string& key, const std::string& op, Value value) {
  // operator[] creates an empty slot for a new key. A slot holding an equality value, or nothing,
  // is replaced by an empty dictionary, so an earlier whereKeyEqualTo on the key is dropped.
  // Operators already there are kept: whereKeyGreaterThan("n", 1) then whereKeyLessThan("n", 9)
  // gives {"n": {"$gt": 1, "$lt": 9}}. Repeating an operator overwrites its value.
  Value& slot = where_[key];
  if (!isConstraint(slot)) slot = Value(Value::Dictionary{});
  (*slot.ifDictionary())[op] = std::move(value);
  return *this;
}

Query& Query::whereKeyExists(const std::string& key) { return addConstraint(key, "$exists", true); }
Query& Query::whereKeyDoesNotExist(const std::string& key) { return addConstraint(key, "$exists", false); }

Query& Query::whereKeyEqualTo(const std::string& key, Value value) {
  // Replaces whatever the key held, including a dictionary of constraints built by the other where
  // methods.
  where_[key] = std::move(value);
  return *this;
}

Query& Query::whereKeyNotEqualTo(const std::string& key, Value value) {
  return addConstraint(key, "$ne", std::move(value));
}
Query& Query::whereKeyGreaterThan(const std::string& key, Value value) {
  return addConstraint(key, "$gt", std::move(value));
}
Query& Query::whereKeyGreaterThanOrEqualTo(const std::string& key, Value value) {
  return addConstraint(key, "$gte", std::move(value));
}
Query& Query::whereKeyLessThan(const std::string& key, Value value) {
  return addConstraint(key, "$lt", std::move(value));
}
Query& Query::whereKeyLessThanOrEqualTo(const std::string& key, Value value) {
  return addConstraint(key, "$lte", std::move(value));
}
Query& Query::whereKeyContainedIn(const std::string& key, Value::Array values) {
  return addConstraint(key, "$in", Value(std::move(values)));
}
Query& Query::whereKeyContainsAllObjectsInArray(const std::string& key, Value::Array values) {
  return addConstraint(key, "$all", Value(std::move(values)));
}

Query& Query::orderByAscending(const std::string& key) {
  order_ = {key};
  return *this;
}
Query& Query::orderByDescending(const std::string& key) {
  // The leading "-" marks a descending key. For example,
  // orderByDescending("a").addAscendingOrder("b") sends the order "-a,b", while a later orderBy
  // call replaces both keys.
  order_ = {"-" + key};
  return *this;
}
Query& Query::addAscendingOrder(const std::string& key) {
  order_.push_back(key);
  return *this;
}
Query& Query::addDescendingOrder(const std::string& key) {
  order_.push_back("-" + key);
  return *this;
}

Query& Query::selectKeys(const std::vector<std::string>& keys) {
  // An empty list still sets keys_, so "keys" is then sent with an empty value.
  keys_ = keys;
  return *this;
}

Query& Query::includeKey(const std::string& key) {
  include_.push_back(key);
  return *this;
}

Value::Dictionary Query::restParameters() const {
  Value::Dictionary p;
  if (!where_.empty()) p["where"] = Value(where_);
  if (!order_.empty()) p["order"] = joined(order_);
  // The default limit of 100 is always sent, and only a negative limit leaves the parameter out.
  // skip is sent only when it is above 0.
  if (limit_ >= 0) p["limit"] = limit_;
  if (skip_ > 0) p["skip"] = skip_;
  if (keys_) p["keys"] = joined(*keys_);
  if (!include_.empty()) p["include"] = joined(include_);
  return p;
}

std::string Query::urlQuery() const {
  std::string q;
  for (const auto& [name, value] : restParameters()) {
    if (!q.empty()) q += "&";
    // The where dictionary goes as JSON text. Other values are taken through stringValue, and one
    // without a string form is sent as an empty value. Parameters appear in the dictionary's
    // iteration order.
    std::string text = value.isDictionary() ? value.toJson() : value.stringValue().value_or("");
    q += name + "=" + foundation::percentEncode(text);
  }
  return q;
}

void Query::findObjectsInBackgroundWithBlock(FindCallback callback) const {
  findAnswerInBackgroundWithBlock([callback = std::move(callback)](std::optional<FindAnswer> answer,
                                                                   std::optional<foundation::Error> error) {
    // rowCount is dropped here. With an empty callback the request still runs, but its result goes
    // nowhere.
    if (!callback) return;
    std::optional<Objects> objects;
    if (answer) objects = std::move(answer->objects);
    callback(std::move(objects), std::move(error));
  });
}

void Query::findAnswerInBackgroundWithBlock(FindAnswerCallback callback) const {
  // The class name is copied into the closures, so the answer can be decoded even if this query no
  // longer exists when the request returns.
  std::string className = className_;
  Parse::performInBackground(
      "GET", "classes/" + className_, urlQuery(), std::nullopt,
      [className, callback = std::move(callback)](Parse::Result r) mutable {
        // Decoded into objects here, off the main thread; only the hand-over runs on main.
        auto outcome = std::make_shared<FindOutcome>(objectsFromAnswer(className, std::move(r)));
        // The outcome sits behind a shared pointer, so copies of the main-thread closure share one
        // decoded result. Answer and error are moved out when the callback runs.
        foundation::DispatchQueue::main().async([outcome, callback = std::move(callback)] {
          if (callback) callback(std::move(outcome->answer), std::move(outcome->error));
        });
      });
}

void Query::getFirstObjectInBackgroundWithBlock(GetCallback callback) const {
  // Works on a copy with limit 1, so this query's own limit is left as it was.
  Query first = *this;
  first.setLimit(1);
  first.findObjectsInBackgroundWithBlock(
      [callback = std::move(callback)](std::optional<Objects> objects,
                                       std::optional<foundation::Error> error) {
        if (!callback) return;
        if (error) return callback(nullptr, error);
        // A page that came back empty without an error is reported as kPFErrorObjectNotFound.
        if (!objects || objects->empty()) {
          return callback(nullptr, parseError(kPFErrorObjectNotFound, "no results matched the query"));
        }
        callback(objects->front(), std::nullopt);
      });
}

}  // namespace parse
