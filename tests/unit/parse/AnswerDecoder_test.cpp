/*
 * Tests the Parse answer decoder against broken and server-error bodies, then fuzzes a good find
 * answer through the whole query path. decodeAnswer is called directly with a status and a body,
 * and expectOneOf checks that each result holds exactly one of a value or an error. The fuzz test
 * sets each damaged body as the fake server's answer for classes/Wallpaper, runs a query, and
 * drains pending work with runUntilIdle before counting callbacks.
 */
#include <gtest/gtest.h>

#include <random>

#include "ParseTestFixture.h"
#include "platform/foundation/Console.h"
#include "platform/parse/Config.h"
#include "platform/parse/ParseError.h"
#include "platform/parse/Query.h"

namespace {

using parse::Parse;

// The good answer mixes each special "__type" form with nulls, fractional numbers, nested arrays
// and escaped surrogate pairs, so random damage can reach many decoding branches; the second
// object carries only an id and an order.
const std::string kGoodFind = R"({"results":[
  {"objectId":"w1","createdAt":"2026-01-01T10:00:00.000Z","updatedAt":"2026-01-02T10:00:00.000Z","order":7,
   "availableFrom":{"__type":"Date","iso":"2026-01-05T00:00:00.000Z"},"titles":["t1","t2"],"savesCount":12.5,
   "categories":"c1 c2","isSecretWallpaper":false,"selectedCountries":null,
   "icon":{"__type":"File","name":"a.png","url":"http://media.localhost:1337/a.png"},
   "owner":{"__type":"Pointer","className":"Category","objectId":"c1"},
   "where":{"__type":"GeoPoint","latitude":1.5,"longitude":-3},
   "blob":{"__type":"Bytes","base64":"AAE="},"raw":{"__type":"Data","base64":"!!"},
   "nested":{"a":[1,[2,{"b":"\u00e9\ud83d\ude00"}]]}},
  {"objectId":"w2","order":6}]})";

// Exactly one of value and error must be set, and any error must carry the Parse error domain and
// a non-empty description.
void expectOneOf(const Parse::Result& r, const std::string& what) {
  EXPECT_NE(r.value.has_value(), r.error.has_value()) << what;
  if (r.error) {
    EXPECT_EQ(r.error->domain, parse::kParseErrorDomain) << what;
    EXPECT_FALSE(r.error->localizedDescription.empty()) << what;
  }
}

TEST(AnswerDecoderTest, BrokenBodiesGiveAnErrorAtEveryStatus) {
  // Bodies cover truncation, non-object JSON, out-of-range numbers, bad escapes and bad UTF-8, an
  // HTML gateway page, and nesting up to 1<<20 (1048576) brackets deep.
  std::vector<std::string> bodies = {
      "",
      " ",
      "\0",
      "{",
      "}",
      "{\"results\":",
      "{\"results\":[",
      "{\"results\":[{]}",
      "{\"error\":",
      "{\"code\":1e400,\"error\":\"x\"}",
      "{\"code\":-1,\"error\":{}}",
      "{\"code\":18446744073709551616,\"error\":null}",
      "\"just a string\"",
      "null",
      "true",
      "1e999999",
      "[1,2,3",
      "{\"a\":\"\\ud800\"}",
      "{\"a\":\"\\u12\"}",
      "\xff\xfe{}",
      "{\"a\":\"\xc3\x28\"}",
      "<!DOCTYPE html><html><head><title>502 Bad Gateway</title></head></html>",
      "{\"__type\":\"Date\",\"iso\":\"not a date\"}",
      std::string(1 << 20, '['),
      std::string(100000, '[') + std::string(100000, ']'),
      "{\"results\":[" + std::string(50000, '{') + "]}",
  };
  // Statuses from 300 up must give an error for every body; below that, only the one-of rule is
  // checked.
  for (long status : {200L, 201L, 400L, 403L, 404L, 500L, 502L}) {
    for (const auto& body : bodies) {
      Parse::Result r = Parse::decodeAnswer(status, body);
      // Only the first 40 bytes go into the failure message, so the megabyte bodies do not flood
      // the output.
      std::string what = std::to_string(status) + " " + body.substr(0, 40);
      expectOneOf(r, what);
      if (status >= 300) {
        EXPECT_TRUE(r.error) << what;
      }
    }
  }
}

TEST(AnswerDecoderTest, ServerErrorsKeepTheirCodeAndMessage) {
  Parse::Result r = Parse::decodeAnswer(400, R"({"code":209,"error":"Invalid session token"})");
  ASSERT_TRUE(r.error);
  // The error must equal the one parseError builds from the server's code and message.
  EXPECT_EQ(*r.error, parse::parseError(209, "Invalid session token"));
  r = Parse::decodeAnswer(200, R"({"results":[]})");
  ASSERT_TRUE(r.value);
  EXPECT_FALSE(r.error);
}

// Random damage to a good answer, through the whole find path: one callback, objects or an error.
class AnswerFuzzTest : public testing_support::ParseTest {};

TEST_F(AnswerFuzzTest, DamagedAnswersNeverCrashOrHang) {
  // A fixed seed makes every run damage the bodies the same way, so a failure can be reproduced.
  std::mt19937 random(20260115);
  auto damage = [&](std::string s) {
    // One to four edits: truncate, overwrite a byte with any of 256 values, insert one of 11
    // JSON-significant characters, erase 1 to 8 bytes, or duplicate up to 63 bytes in place.
    int edits = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < edits && !s.empty(); ++i) {
      std::size_t at = random() % s.size();
      switch (random() % 5) {
        case 0:
          s.resize(at);
          break;
        case 1:
          s[at] = static_cast<char>(random() % 256);
          break;
        case 2:
          s.insert(at, 1, "{}[]\",:\\0e-"[random() % 11]);
          break;
        case 3:
          s.erase(at, 1 + random() % 8);
          break;
        default:
          s.insert(at, s.substr(at, random() % 64));
          break;
      }
    }
    return s;
  };
  foundation::ConsoleCapture quiet;
  int answers = 0, errors = 0;
  for (int i = 0; i < 1500; ++i) {
    std::string body = damage(kGoodFind);
    expectOneOf(Parse::decodeAnswer(200, body), "decode");
    // Earlier answers are cleared before this round's body is registered.
    fake_->removeAll();
    answerRaw("classes/Wallpaper", body);
    int calls = 0;
    bool consistent = false;
    parse::Query("Wallpaper")
        .findObjectsInBackgroundWithBlock(
            [&](std::optional<parse::Objects> objects, std::optional<foundation::Error> error) {
              ++calls;
              consistent = objects.has_value() != error.has_value();
              if (objects) {
                ++answers;
                for (const auto& o : *objects) EXPECT_FALSE(o->objectId().empty());
              } else {
                ++errors;
              }
            });
    // The background work is drained so the callback has run; a missing or repeated callback fails
    // the round.
    runUntilIdle();
    ASSERT_EQ(calls, 1) << body;
    ASSERT_TRUE(consistent) << body;
  }
  // The damage must leave some answers readable and break others, or the test proves little.
  EXPECT_GT(answers, 50);
  // Across 1500 rounds, both outcomes must pass 50.
  EXPECT_GT(errors, 50);
}

}  // namespace
