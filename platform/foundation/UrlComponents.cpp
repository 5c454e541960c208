/*
 * Splits a parsed URL into decoded fields and query items that callers can edit, and builds URL
 * text back from them. parse leaves validation to Url::parse, then decodes each part, keeping the
 * raw text when decoding fails; string() re-encodes each field with the set suited to its place,
 * and url() validates the result by parsing it again.
 */
#include "platform/foundation/UrlComponents.h"

namespace foundation {

std::optional<UrlComponents> UrlComponents::parse(const std::string& text) {
  auto url = Url::parse(text);
  if (!url) return std::nullopt;
  UrlComponents c;
  c.scheme = url->scheme();
  c.host = url->host();
  c.port = url->port();
  c.path = percentDecode(url->percentEncodedPath()).value_or(url->percentEncodedPath());
  if (auto f = url->fragment()) c.fragment = percentDecode(*f).value_or(*f);
  if (auto q = url->query()) {
    std::vector<UrlQueryItem> items;
    std::size_t start = 0;
    // Pairs split at '&', then at the first '=': 'a=1&&b&c=' gives a='1', b with no value and c
    // with an empty value; the empty pair is dropped.
    while (start <= q->size()) {
      std::size_t amp = q->find('&', start);
      if (amp == std::string::npos) amp = q->size();
      std::string pair = q->substr(start, amp - start);
      if (!pair.empty()) {
        std::size_t eq = pair.find('=');
        std::string name = pair.substr(0, eq);
        UrlQueryItem item{percentDecode(name).value_or(name), std::nullopt};
        if (eq != std::string::npos) {
          std::string value = pair.substr(eq + 1);
          item.value = percentDecode(value).value_or(value);
        }
        items.push_back(std::move(item));
      }
      start = amp + 1;
    }
    c.queryItems = std::move(items);
  }
  return c;
}

std::optional<std::string> UrlComponents::percentEncodedQuery() const {
  if (!queryItems) return std::nullopt;
  std::string out;
  for (const auto& item : *queryItems) {
    if (!out.empty()) out += '&';
    out += percentEncode(item.name, UrlAllowed::QueryValue);
    if (item.value) out += "=" + percentEncode(*item.value, UrlAllowed::QueryValue);
  }
  return out;
}

std::optional<std::string> UrlComponents::queryValue(const std::string& name) const {
  if (!queryItems) return std::nullopt;
  for (const auto& item : *queryItems)
    if (item.name == name) return item.value;
  return std::nullopt;
}

std::string UrlComponents::string() const {
  std::string out;
  if (scheme) out += *scheme + ":";
  if (host) {
    out += "//";
    // A host containing ':' is taken as an IPv6 literal and bracketed again, as the parse stored
    // it without brackets.
    bool ipv6 = host->find(':') != std::string::npos;
    out += ipv6 ? "[" + *host + "]" : percentEncode(*host, UrlAllowed::Host);
    if (port) out += ":" + std::to_string(*port);
  }
  out += percentEncode(path, UrlAllowed::Path);
  if (auto q = percentEncodedQuery()) out += "?" + *q;
  if (fragment) out += "#" + percentEncode(*fragment, UrlAllowed::Fragment);
  return out;
}

std::optional<Url> UrlComponents::url() const {
  // A host followed by a path without a leading '/' would run into the authority text, so it is
  // refused before building.
  if (host && !path.empty() && path[0] != '/') return std::nullopt;
  return Url::parse(string());
}

}  // namespace foundation
