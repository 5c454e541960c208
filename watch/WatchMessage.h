#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "watch/RequestType.h"

namespace tesvane {

// The one shape of a message between the phone and its watch: "request" (a `RequestType` number) plus a
// few payload keys. Messages come from outside the app: reading one checks every key's type and never
// trusts a value it did not check.
struct WatchMessage {
  using Dictionary = foundation::Value::Dictionary;

  static constexpr const char* kRequest = "request";
  static constexpr const char* kData = "data";
  static constexpr const char* kFavorites = "favorites";
  static constexpr const char* kRow = "row";
  static constexpr const char* kSection = "section";
  static constexpr const char* kId = "id";
  // The filler entry of every request the phone sends with a reply handler.
  static constexpr const char* kFiller = "1";

  RequestType request = RequestType::getPopular;
  // The payload keys that were present with their expected types; a key of another type stays empty.
  std::optional<std::int64_t> data;
  std::optional<std::int64_t> row;
  std::optional<std::int64_t> section;
  std::optional<std::string> id;

  // `payload` with "request" set to the request's number (replacing one already there).
  static Dictionary make(Dictionary payload, RequestType request);
  // The filler payload of a request that wants an answer.
  static Dictionary fillerPayload() { return {{kFiller, foundation::Value(std::string())}}; }

  // None when "request" is missing, not an integer or not a known number; `why` then says which.
  static std::optional<WatchMessage> read(const Dictionary& message, std::string* why = nullptr);
  // The list of texts under `key` of a reply; none when it is missing or holds anything else.
  static std::optional<std::vector<std::string>> textList(const Dictionary& reply, const std::string& key);
  // An integer number (never a bool, a string or a fraction).
  static std::optional<std::int64_t> integer(const foundation::Value* value);
};

}  // namespace tesvane
