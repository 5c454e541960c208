/*
 * Percent-encodes and decodes URL text and parses a URI reference into scheme, authority, path,
 * query and fragment. parseParts walks the text left to right, validating each part and storing it
 * still encoded; the accessors decode on demand, and the path-editing methods copy the Url, edit
 * the encoded path_ and call rebuild, which reassembles text_ from the stored parts. Equality
 * compares only text_, so URLs differing only in escape case are unequal.
 */
#include "platform/foundation/Url.h"

#include <cctype>
#include <filesystem>

namespace foundation {

namespace {

bool isAlpha(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isHex(unsigned char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isUnreserved(unsigned char c) {
  return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}
bool isSubDelim(unsigned char c) {
  static const std::string delims = "!$&'()*+,;=";
  return delims.find(static_cast<char>(c)) != std::string::npos;
}
int hexValue(unsigned char c) {
  if (isDigit(c)) return c - '0';
  // Callers check isHex first, so the letter branch sees only a-f or A-F: 'C' gives 12.
  return (std::tolower(c) - 'a') + 10;
}

// Unreserved characters pass in every set; each case adds its own delimiters, e.g. Path keeps '/'
// but PathComponent escapes it, and QueryValue escapes '&', '=' and '+' so a value cannot split a
// query pair.
bool allowedIn(UrlAllowed set, unsigned char c) {
  if (isUnreserved(c)) return true;
  switch (set) {
    case UrlAllowed::Unreserved:
      return false;
    case UrlAllowed::Query:
    case UrlAllowed::Fragment:
      return isSubDelim(c) || c == ':' || c == '@' || c == '/' || c == '?';
    case UrlAllowed::QueryValue:
      // A single name or value inside a query: the separators must stay encoded.
      return (isSubDelim(c) && c != '&' && c != '=' && c != '+') || c == ':' || c == '@' || c == '/' ||
             c == '?';
    case UrlAllowed::Path:
      return isSubDelim(c) || c == ':' || c == '@' || c == '/';
    case UrlAllowed::PathComponent:
      return isSubDelim(c) || c == ':' || c == '@';
    case UrlAllowed::Host:
      return isSubDelim(c) || c == ':' || c == '[' || c == ']';
    case UrlAllowed::User:
      return isSubDelim(c);
  }
  return false;
}

// Each lead byte fixes the sequence length, every continuation byte must be 10xxxxxx, and a
// sequence cut off by the end fails; C3 A9 gives U+00E9 and passes, while C0 80 decodes to 0 and
// is refused as overlong.
bool isValidUtf8(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t extra;
    std::uint32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + extra >= s.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) ||
        cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += extra + 1;
  }
  return true;
}

// Every character is allowed in a URI (or is a valid escape); `extra` adds characters legal in this part.
bool validPart(const std::string& part, const char* extra) {
  // A '%' needs two hex digits after it, which are then skipped, so '%2' at the end or '%g1'
  // fails; other characters must be URI characters or appear in extra.
  for (std::size_t i = 0; i < part.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(part[i]);
    if (c == '%') {
      if (i + 2 >= part.size()) return false;
      if (!isHex(static_cast<unsigned char>(part[i + 1])) || !isHex(static_cast<unsigned char>(part[i + 2])))
        return false;
      i += 2;
      continue;
    }
    if (isUnreserved(c) || isSubDelim(c) || c == ':' || c == '@') continue;
    if (std::string(extra).find(static_cast<char>(c)) != std::string::npos) continue;
    return false;
  }
  return true;
}

}  // namespace

// Works byte by byte, so 'é' (C3 A9) becomes %C3%A9, and a space becomes %20 in every set.
std::string percentEncode(const std::string& text, UrlAllowed allowed) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (allowedIn(allowed, c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += digits[c >> 4];
      out += digits[c & 0x0f];
    }
  }
  return out;
}

// Any '%' starts a three-character escape, and '+' stays '+'; the whole result must be UTF-8, so a
// lone %FF yields none though the escape is well formed.
std::optional<std::string> percentDecode(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;
    unsigned char hi = static_cast<unsigned char>(text[i + 1]), lo = static_cast<unsigned char>(text[i + 2]);
    if (!isHex(hi) || !isHex(lo)) return std::nullopt;
    out += static_cast<char>(hexValue(hi) * 16 + hexValue(lo));
    i += 2;
  }
  if (!isValidUtf8(out)) return std::nullopt;
  return out;
}

std::optional<Url> Url::parseParts(const std::string& text) {
  Url url;
  std::size_t pos = 0;
  // scheme ":" — only when the text before the first ":" is a scheme and comes before any "/?#".
  std::size_t colon = text.find(':');
  std::size_t firstDelimiter = text.find_first_of("/?#");
  // A colon marks a scheme only when it is not first and precedes any '/', '?' or '#': in 'a/b:c'
  // the colon stays in the path.
  if (colon != std::string::npos && colon > 0 &&
      (firstDelimiter == std::string::npos || colon < firstDelimiter)) {
    std::string scheme = text.substr(0, colon);
    bool valid = isAlpha(static_cast<unsigned char>(scheme[0]));
    for (unsigned char c : scheme)
      valid = valid && (isAlpha(c) || isDigit(c) || c == '+' || c == '-' || c == '.');
    if (!valid) return std::nullopt;
    url.scheme_ = scheme;
    pos = colon + 1;
  }
  if (text.compare(pos, 2, "//") == 0) {
    std::size_t end = text.find_first_of("/?#", pos + 2);
    if (end == std::string::npos) end = text.size();
    std::string authority = text.substr(pos + 2, end - pos - 2);
    url.authority_ = authority;
    std::string hostPort = authority;
    // rfind takes the last '@', so in 'a@b@host' the user part is 'a@b', which validPart accepts.
    std::size_t at = authority.rfind('@');
    if (at != std::string::npos) {
      url.user_ = authority.substr(0, at);
      if (!validPart(*url.user_, "")) return std::nullopt;
      hostPort = authority.substr(at + 1);
    }
    std::string host = hostPort;
    std::size_t portColon = std::string::npos;
    // A bracketed literal may hold only hex digits, ':' and '.', only a ':' may follow the ']',
    // and host_ keeps it without brackets.
    if (!hostPort.empty() && hostPort[0] == '[') {
      std::size_t close = hostPort.find(']');
      if (close == std::string::npos) return std::nullopt;
      std::string literal = hostPort.substr(1, close - 1);
      for (unsigned char c : literal)
        if (!isHex(c) && c != ':' && c != '.') return std::nullopt;
      host = literal;
      if (close + 1 < hostPort.size()) {
        if (hostPort[close + 1] != ':') return std::nullopt;
        portColon = close + 1;
      }
    } else {
      // Without brackets the last ':' splits off the port, and a host still holding ':' or '@' is
      // refused.
      portColon = hostPort.rfind(':');
      if (portColon != std::string::npos) host = hostPort.substr(0, portColon);
      if (!validPart(host, "") || host.find(':') != std::string::npos || host.find('@') != std::string::npos)
        return std::nullopt;
    }
    url.host_ = host;
    if (portColon != std::string::npos) {
      std::string port = hostPort.substr(portColon + 1);
      // An empty port after ':' passes but is not stored, so port() answers none.
      if (port.size() > 5) return std::nullopt;
      for (unsigned char c : port)
        if (!isDigit(c)) return std::nullopt;
      if (!port.empty() && std::stoi(port) > 65535) return std::nullopt;
      if (!port.empty()) url.port_ = port;
    }
    pos = end;
  }
  std::size_t pathEnd = text.find_first_of("?#", pos);
  if (pathEnd == std::string::npos) pathEnd = text.size();
  url.path_ = text.substr(pos, pathEnd - pos);
  if (!validPart(url.path_, "/")) return std::nullopt;
  pos = pathEnd;
  if (pos < text.size() && text[pos] == '?') {
    std::size_t end = text.find('#', pos);
    if (end == std::string::npos) end = text.size();
    url.query_ = text.substr(pos + 1, end - pos - 1);
    if (!validPart(*url.query_, "/?")) return std::nullopt;
    pos = end;
  }
  if (pos < text.size() && text[pos] == '#') {
    url.fragment_ = text.substr(pos + 1);
    if (!validPart(*url.fragment_, "/?")) return std::nullopt;
  }
  url.text_ = text;
  return url;
}

std::optional<Url> Url::parse(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return parseParts(text);
}

Url Url::fileURL(const std::string& path, bool isDirectory) {
  std::string absolute = std::filesystem::absolute(path).lexically_normal().string();
  if (isDirectory && (absolute.empty() || absolute.back() != '/')) absolute += '/';
  Url url;
  url.scheme_ = "file";
  url.authority_ = "";
  url.host_ = "";
  url.path_ = percentEncode(absolute, UrlAllowed::Path);
  url.rebuild();
  return url;
}

void Url::rebuild() {
  std::string text;
  if (scheme_) text += *scheme_ + ":";
  if (authority_) text += "//" + *authority_;
  text += path_;
  if (query_) text += "?" + *query_;
  if (fragment_) text += "#" + *fragment_;
  text_ = std::move(text);
}

std::optional<std::string> Url::scheme() const { return scheme_; }
// A user or host with a malformed escape or non-UTF-8 bytes answers none, as does an empty host.
std::optional<std::string> Url::user() const { return user_ ? percentDecode(*user_) : std::nullopt; }
std::optional<std::string> Url::host() const {
  if (!host_ || host_->empty()) return std::nullopt;
  return percentDecode(*host_);
}
std::optional<int> Url::port() const {
  if (!port_) return std::nullopt;
  return std::stoi(*port_);
}
std::optional<std::string> Url::query() const { return query_; }
std::optional<std::string> Url::fragment() const { return fragment_; }

bool Url::isFileURL() const {
  if (!scheme_) return false;
  std::string lower = *scheme_;
  for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower == "file";
}

std::string Url::path() const {
  // An undecodable path falls back to the encoded text; the root '/' keeps its slash while '/a/'
  // becomes '/a'.
  std::string decoded = percentDecode(path_).value_or(path_);
  if (decoded.size() > 1 && decoded.back() == '/') decoded.pop_back();
  return decoded;
}

std::vector<std::string> Url::pathComponents() const {
  std::string p = path();
  std::vector<std::string> out;
  if (p.empty()) return out;
  if (p[0] == '/') out.push_back("/");
  std::size_t start = 0;
  // Empty pieces between doubled slashes are skipped: '/a//b' gives {"/", "a", "b"}.
  while (start <= p.size()) {
    std::size_t slash = p.find('/', start);
    if (slash == std::string::npos) slash = p.size();
    if (slash > start) out.push_back(p.substr(start, slash - start));
    start = slash + 1;
  }
  return out;
}

std::string Url::lastPathComponent() const {
  auto parts = pathComponents();
  return parts.empty() ? std::string() : parts.back();
}

std::string Url::pathExtension() const {
  std::string last = lastPathComponent();
  std::size_t dot = last.rfind('.');
  // A leading or trailing dot means no extension: '.profile' and 'a.' give "", 'a.tar.gz' gives
  // 'gz'.
  if (dot == std::string::npos || dot == 0 || dot + 1 == last.size()) return "";
  return last.substr(dot + 1);
}

Url Url::appendingPathComponent(const std::string& component, bool isDirectory) const {
  Url url = *this;
  // Path encoding keeps '/', so 'a/b' adds two levels; leading slashes are stripped so the join
  // does not double the slash.
  std::string encoded = percentEncode(component, UrlAllowed::Path);
  while (!encoded.empty() && encoded.front() == '/') encoded.erase(0, 1);
  if (url.path_.empty() || url.path_.back() != '/') {
    if (!url.path_.empty() || url.authority_) url.path_ += '/';
  }
  url.path_ += encoded;
  if (isDirectory && (url.path_.empty() || url.path_.back() != '/')) url.path_ += '/';
  url.rebuild();
  return url;
}

Url Url::deletingLastPathComponent() const {
  Url url = *this;
  std::string p = url.path_;
  if (p.size() > 1 && p.back() == '/') p.pop_back();
  std::size_t slash = p.rfind('/');
  // '/a/b/' drops its trailing slash and becomes '/a/'; a path with no '/' becomes empty, and the
  // root '/' stays '/'.
  url.path_ = slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
  url.rebuild();
  return url;
}

Url Url::appendingPathExtension(const std::string& extension) const {
  Url url = *this;
  bool trailing = url.path_.size() > 1 && url.path_.back() == '/';
  if (trailing) url.path_.pop_back();
  // The extension goes before any trailing '/': '/a/b/' plus 'txt' gives '/a/b.txt/'.
  url.path_ += "." + percentEncode(extension, UrlAllowed::PathComponent);
  if (trailing) url.path_ += '/';
  url.rebuild();
  return url;
}

}  // namespace foundation
