/*
 * Checks percent-encoding against its decoder, which also reads '+' as a space, and the splitting
 * of a query string into decoded key and value pairs.
 */
#include "platform/net/UrlEncoding.h"
#include "platform/foundation/Url.h"

#include <gtest/gtest.h>

namespace {

// The Parse client's query encoding, read back the way the fake server reads it.
TEST(UrlEncodingTest, QueryValuesRoundTripThroughTheFakeServersDecoding) {
  struct Case {
    std::string in, out;
  };
  // Unreserved characters pass through. Every other byte, including each byte of a UTF-8 sequence,
  // becomes %XX with upper-case hex. Encoding '+' as %2B keeps the round trip exact, even though
  // the decoder turns a bare '+' into a space.
  for (const auto& c : std::vector<Case>{{"abc-_.~XYZ09", "abc-_.~XYZ09"},
                                         {"{\"a\":1}", "%7B%22a%22%3A1%7D"},
                                         {"a b&c=d+e/f?", "a%20b%26c%3Dd%2Be%2Ff%3F"},
                                         {"\xC3\xA9", "%C3%A9"},
                                         {"", ""}}) {
    EXPECT_EQ(foundation::percentEncode(c.in), c.out);
    EXPECT_EQ(net::percentDecode(c.out), c.in);
  }
}

TEST(UrlEncodingTest, MalformedEscapesStayAsWritten) {
  EXPECT_EQ(net::percentDecode("100%"), "100%");
  EXPECT_EQ(net::percentDecode("%zz%4"), "%zz%4");
  EXPECT_EQ(net::percentDecode("a+b"), "a b");
}

TEST(UrlEncodingTest, SplitsAQueryString) {
  // The empty segment between && is dropped, and a key without '=' gets an empty value. Values are
  // decoded after splitting, so %3D stays inside x's value.
  auto q = net::parseQueryString("where=%7B%7D&limit=5&&flag&x=a%3Db");
  ASSERT_EQ(q.size(), 4u);
  EXPECT_EQ(q[0], (std::pair<std::string, std::string>{"where", "{}"}));
  EXPECT_EQ(q[1], (std::pair<std::string, std::string>{"limit", "5"}));
  EXPECT_EQ(q[2], (std::pair<std::string, std::string>{"flag", ""}));
  EXPECT_EQ(q[3], (std::pair<std::string, std::string>{"x", "a=b"}));
}

}  // namespace
