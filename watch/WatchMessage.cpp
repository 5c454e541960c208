/*
 * Encodes and decodes watch messages. make stamps the request number into a payload. read first
 * checks "request" and fails on a bad one, then picks up the optional keys through integer. Each
 * optional key is kept only when its type matches. textList takes a string array all or nothing.
 * requestTypeFromRawValue checks the range before the enum cast, so read never builds a
 * RequestType outside the declared numbers.
 */
#include "watch/WatchMessage.h"

namespace tesvane {

std::optional<RequestType> requestTypeFromRawValue(std::int64_t raw) {
  // The bounds match the first and last enumerators; a request type numbered past 13 needs this
  // bound raised or read rejects it.
  if (raw < 1 || raw > 13) return std::nullopt;
  return static_cast<RequestType>(raw);
}

const char* requestTypeName(RequestType request) {
  switch (request) {
    case RequestType::getVisibleWallpaper:
      return "getVisibleWallpaper";
    case RequestType::scrollTo:
      return "scrollTo";
    case RequestType::getCurrentWallpapers:
      return "getCurrentWallpapers";
    case RequestType::getFavorites:
      return "getFavorites";
    case RequestType::getPopular:
      return "getPopular";
    case RequestType::changeCategory:
      return "changeCategory";
    case RequestType::scrollToWallpaper:
      return "scrollToWallpaper";
    case RequestType::addFavorite:
      return "addFavorite";
    case RequestType::shareWallpaper:
      return "shareWallpaper";
    case RequestType::saveWallpaper:
      return "saveWallpaper";
    case RequestType::updateFavorite:
      return "updateFavorite";
    case RequestType::autohideCounter:
      return "autohideCounter";
    case RequestType::unlockSecretWallpaper:
      return "unlockSecretWallpaper";
  }
  return "unknown";
}

WatchMessage::Dictionary WatchMessage::make(Dictionary payload, RequestType request) {
  // An existing "request" entry is overwritten.
  payload[kRequest] = foundation::Value(static_cast<std::int64_t>(request));
  return payload;
}

std::optional<std::int64_t> WatchMessage::integer(const foundation::Value* value) {
  if (!value || !value->isInteger()) return std::nullopt;
  return value->integerValue();
}

std::optional<WatchMessage> WatchMessage::read(const Dictionary& message, std::string* why) {
  // `why` is written only when the caller passed a place for it.
  auto fail = [why](const std::string& reason) -> std::optional<WatchMessage> {
    if (why) *why = reason;
    return std::nullopt;
  };
  auto found = message.find(kRequest);
  if (found == message.end()) return fail("no \"request\"");
  const auto raw = integer(&found->second);
  if (!raw) return fail("\"request\" is not an integer");
  const auto request = requestTypeFromRawValue(*raw);
  // A request of 14 fails with "unknown request 14".
  if (!request) return fail("unknown request " + std::to_string(*raw));
  WatchMessage out;
  out.request = *request;
  auto lookup = [&message](const char* key) -> const foundation::Value* {
    auto it = message.find(key);
    return it == message.end() ? nullptr : &it->second;
  };
  // A missing key gives a null pointer and a wrongly typed one fails the check; both leave the
  // field empty without failing the message.
  out.data = integer(lookup(kData));
  out.row = integer(lookup(kRow));
  out.section = integer(lookup(kSection));
  if (const auto* id = lookup(kId); id && id->isString()) out.id = id->string();
  return out;
}

std::optional<std::vector<std::string>> WatchMessage::textList(const Dictionary& reply,
                                                               const std::string& key) {
  auto found = reply.find(key);
  if (found == reply.end() || !found->second.isArray()) return std::nullopt;
  std::vector<std::string> out;
  for (const auto& element : found->second.array()) {
    // One non-string element rejects the whole list; an empty array gives an empty list.
    if (!element.isString()) return std::nullopt;
    out.push_back(element.string());
  }
  return out;
}

}  // namespace tesvane
