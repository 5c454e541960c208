/*
 * Table-driven tests of URL parsing, path editing, percent encoding and query-item building. Each
 * parsed case must give back its input exactly through absoluteString, while the path reads
 * decoded and the query and fragment keep their escapes. Malformed text must produce no value at
 * all. UrlComponents must escape each query item on its own and parse its own output back into
 * equal items.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Url.h"
#include "platform/foundation/UrlComponents.h"

using namespace foundation;

// Rows cover edge cases. A trailing slash is dropped from "/parse/", but a path of just "/" stays,
// and user info and brackets are not part of the host "::1". An empty port after ':' reads as no
// port, and only the last suffix counts as the extension ("gz"). A leading dot, as in ".hidden",
// gives no extension. A custom scheme's authority becomes the host with an empty path. Text
// without a scheme has neither scheme nor host.
TEST(UrlTest, PartsOfWellFormedUrls) {
  struct Case {
    const char* text;
    std::optional<std::string> scheme, host;
    std::optional<int> port;
    const char* path;
    const char* last;
    const char* extension;
    std::optional<std::string> query, fragment;
  } cases[] = {
      {"https://files.example.com:8443/a/b%20c/img.JPG?x=1&y=%2F#top", "https", "files.example.com", 8443,
       "/a/b c/img.JPG", "img.JPG", "JPG", "x=1&y=%2F", "top"},
      {"http://localhost:1337/parse/", "http", "localhost", 1337, "/parse", "parse", "", std::nullopt,
       std::nullopt},
      {"http://example.com", "http", "example.com", std::nullopt, "", "", "", std::nullopt, std::nullopt},
      {"http://example.com/", "http", "example.com", std::nullopt, "/", "/", "", std::nullopt, std::nullopt},
      {"http://user:pw@[::1]:80/x.tar.gz", "http", "::1", 80, "/x.tar.gz", "x.tar.gz", "gz", std::nullopt,
       std::nullopt},
      {"file:///tmp/My%20Photos/.hidden", "file", std::nullopt, std::nullopt, "/tmp/My Photos/.hidden",
       ".hidden", "", std::nullopt, std::nullopt},
      {"mailto:support@example.com", "mailto", std::nullopt, std::nullopt, "support@example.com",
       "support@example.com", "com", std::nullopt, std::nullopt},
      {"tesvane://wallpaper?id=abc", "tesvane", "wallpaper", std::nullopt, "", "", "", "id=abc",
       std::nullopt},
      {"relative/path.png", std::nullopt, std::nullopt, std::nullopt, "relative/path.png", "path.png", "png",
       std::nullopt, std::nullopt},
      {"http://example.com:/x", "http", "example.com", std::nullopt, "/x", "x", "", std::nullopt,
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto url = Url::parse(c.text);
    ASSERT_TRUE(url.has_value());
    // Parsing keeps the text exactly, so absoluteString gives back the input, escapes included.
    EXPECT_EQ(url->absoluteString(), c.text);
    EXPECT_EQ(url->scheme(), c.scheme);
    EXPECT_EQ(url->host(), c.host);
    EXPECT_EQ(url->port(), c.port);
    // path() is decoded: "b%20c" reads as "b c".
    EXPECT_EQ(url->path(), c.path);
    EXPECT_EQ(url->lastPathComponent(), c.last);
    EXPECT_EQ(url->pathExtension(), c.extension);
    EXPECT_EQ(url->query(), c.query);
    EXPECT_EQ(url->fragment(), c.fragment);
  }
}

TEST(UrlTest, MalformedTextGivesNone) {
  // Each is refused: unescaped spaces, bad or truncated escapes, a port above 65535 or containing
  // a letter, and an unclosed bracket. So are a scheme starting with a digit, a control character,
  // angle brackets, and raw non-ASCII bytes in the host.
  for (const char* bad :
       {"", "http://exa mple.com/", "http://example.com/a b", "http://example.com/%zz",
        "http://example.com/%4", "http://example.com:99999/", "http://example.com:8o/", "http://[::1/x",
        "1http://x", "http://example.com/\x01", "http://example.com/<tag>", "http://exa\xC3\xA9.com/"}) {
    EXPECT_FALSE(Url::parse(bad).has_value()) << bad;
  }
}

TEST(UrlTest, PathComponentsAndDerivedUrls) {
  auto url = *Url::parse("https://example.com/a/b/?q=1#f");
  // The leading "/" counts as a component, and the trailing slash adds no empty one.
  EXPECT_EQ(url.pathComponents(), (std::vector<std::string>{"/", "a", "b"}));
  // The new component is escaped and joined after the existing trailing slash; the query and
  // fragment carry over.
  EXPECT_EQ(url.appendingPathComponent("c d.jpg").absoluteString(),
            "https://example.com/a/b/c%20d.jpg?q=1#f");
  // Deleting the last component leaves a trailing slash on what remains.
  EXPECT_EQ(url.deletingLastPathComponent().absoluteString(), "https://example.com/a/?q=1#f");
  // Appending to an empty path inserts the leading slash.
  EXPECT_EQ(Url::parse("https://example.com")->appendingPathComponent("x").absoluteString(),
            "https://example.com/x");
  EXPECT_EQ(Url::parse("https://example.com/v")->appendingPathExtension("mov").absoluteString(),
            "https://example.com/v.mov");

  auto file = Url::fileURL("/tmp/My Photos/a#1.jpg");
  EXPECT_TRUE(file.isFileURL());
  // Space and '#' are escaped, so '#' is not taken as the start of a fragment when the text is
  // parsed back.
  EXPECT_EQ(file.absoluteString(), "file:///tmp/My%20Photos/a%231.jpg");
  EXPECT_EQ(file.path(), "/tmp/My Photos/a#1.jpg");
  EXPECT_EQ(Url::parse(file.absoluteString())->path(), "/tmp/My Photos/a#1.jpg");
  // The second argument true marks a directory and adds a trailing slash.
  EXPECT_EQ(Url::fileURL("/tmp/dir", true).absoluteString(), "file:///tmp/dir/");
}

TEST(UrlTest, PercentEncodingRoundTripsAndRejectsBadEscapes) {
  struct Case {
    const char* text;
    UrlAllowed set;
    const char* encoded;
  } cases[] = {
      {"a b&c=d+e#f/g", UrlAllowed::QueryValue, "a%20b%26c%3Dd%2Be%23f/g"},
      {"a b&c=d", UrlAllowed::Query, "a%20b&c=d"},
      {"dir/file name.jpg", UrlAllowed::Path, "dir/file%20name.jpg"},
      {"dir/file", UrlAllowed::PathComponent, "dir%2Ffile"},
      {"привет", UrlAllowed::Unreserved, "%D0%BF%D1%80%D0%B8%D0%B2%D0%B5%D1%82"},
      {"-._~", UrlAllowed::Unreserved, "-._~"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // QueryValue escapes &, =, + and # but leaves /, while Query leaves & and =. PathComponent
    // escapes the / that Path keeps. Non-ASCII text is escaped byte by byte from its UTF-8 form,
    // and decoding each result must give the input back.
    EXPECT_EQ(percentEncode(c.text, c.set), c.encoded);
    EXPECT_EQ(percentDecode(c.encoded), c.text);
  }
  // Refused: a lone or truncated '%', non-hex digits, and escapes whose bytes are not valid UTF-8.
  for (const char* bad : {"%", "%4", "%g0", "abc%2", "%C3%28", "%FF", "%ED%A0%80"})
    EXPECT_FALSE(percentDecode(bad).has_value()) << bad;
  // '+' stays '+' and is not turned into a space.
  EXPECT_EQ(percentDecode("a+b"), "a+b");
}

TEST(UrlComponentsTest, QueryItemsAreEncodedOneAtATime) {
  UrlComponents c;
  c.scheme = "https";
  c.host = "api.example.com";
  c.path = "/search results";
  c.queryItems = std::vector<UrlQueryItem>{{"q", "cats & dogs=1+1"}, {"flag", std::nullopt}, {"lang", "ru"}};
  // Each value is escaped on its own, so '&', '=' and '+' inside it become %26, %3D and %2B. An
  // item without a value is written as its bare name, and the space in the path becomes %20.
  EXPECT_EQ(c.string(), "https://api.example.com/search%20results?q=cats%20%26%20dogs%3D1%2B1&flag&lang=ru");
  auto back = UrlComponents::parse(c.url()->absoluteString());
  ASSERT_TRUE(back.has_value());
  // Parsing the built URL gives back equal items and the decoded path.
  EXPECT_EQ(back->queryItems, c.queryItems);
  EXPECT_EQ(back->queryValue("q"), "cats & dogs=1+1");
  // A valueless item gives no value rather than an empty string.
  EXPECT_EQ(back->queryValue("flag"), std::nullopt);
  EXPECT_EQ(back->path, "/search results");

  UrlComponents relative;
  relative.host = "h";
  relative.path = "no-slash";
  // With a host present, a path without a leading slash cannot form a URL.
  EXPECT_FALSE(relative.url().has_value());
  EXPECT_FALSE(UrlComponents::parse("http://bad host/").has_value());
  // No query at all gives no item list, not an empty one.
  EXPECT_FALSE(UrlComponents::parse("http://h/")->queryItems.has_value());
}
