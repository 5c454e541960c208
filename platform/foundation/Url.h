#pragma once
#include <optional>
#include <string>
#include <vector>

namespace foundation {

// Characters left as they are by percentEncode (besides unreserved letters, digits and "-._~").
enum class UrlAllowed { Unreserved, Query, QueryValue, Path, PathComponent, Fragment, Host, User };

// Percent-encodes UTF-8 bytes outside the allowed set (upper-case hex).
std::string percentEncode(const std::string& text, UrlAllowed allowed = UrlAllowed::Unreserved);
// None when an escape is malformed ("%4", "%zz") or the result is not UTF-8.
std::optional<std::string> percentDecode(const std::string& text);

// An absolute or relative reference (RFC 3986). Accessors answer decoded text where Foundation does
// (path, pathComponents, lastPathComponent) and the text as written otherwise.
class Url {
 public:
  // None for text that is not a URI reference (spaces, bad escapes, bad port, control characters).
  static std::optional<Url> parse(const std::string& text);
  // "file://" + the absolute path, encoded.
  static Url fileURL(const std::string& path, bool isDirectory = false);

  const std::string& absoluteString() const { return text_; }
  std::optional<std::string> scheme() const;
  std::optional<std::string> user() const;
  std::optional<std::string> host() const;
  std::optional<int> port() const;
  // Decoded path ("" when none); a trailing "/" is dropped except for the root.
  std::string path() const;
  std::string percentEncodedPath() const { return path_; }
  // "/" first for an absolute path, like Foundation: "/a/b" -> {"/", "a", "b"}.
  std::vector<std::string> pathComponents() const;
  std::string lastPathComponent() const;
  // Text after the last "." of the last component ("" when none).
  std::string pathExtension() const;
  std::optional<std::string> query() const;
  std::optional<std::string> fragment() const;
  bool isFileURL() const;

  // Adds one path component (encoded), keeping query and fragment.
  Url appendingPathComponent(const std::string& component, bool isDirectory = false) const;
  Url deletingLastPathComponent() const;
  Url appendingPathExtension(const std::string& extension) const;

  bool operator==(const Url& o) const { return text_ == o.text_; }

 private:
  Url() = default;
  void rebuild();
  static std::optional<Url> parseParts(const std::string& text);
  std::string text_;
  // Every part as written (percent-encoded); the authority is kept whole for rebuilding.
  std::optional<std::string> scheme_, authority_, user_, host_, port_, query_, fragment_;
  std::string path_;
};

}  // namespace foundation
