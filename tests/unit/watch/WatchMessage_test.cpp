/*
 * Checks WatchMessage, which reads a dictionary into a request type with typed payload fields and
 * builds and reads watch messages. Inputs are written as JSON and parsed by fromJson. A case
 * table, a payload-type test, a build test and a seeded random mutation test together assert two
 * things: only integer requests from 1 to 13 are read, and payload keys holding the wrong type
 * stay empty.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "watch/WatchMessage.h"

namespace {

using foundation::Value;
using tesvane::RequestType;
using tesvane::WatchMessage;

Value::Dictionary fromJson(const std::string& text) {
  auto parsed = Value::fromJson(text);
  // A parse failure fails the current test through EXPECT but still returns an empty dictionary,
  // so the caller can carry on.
  EXPECT_TRUE(parsed.value && parsed.value->isDictionary()) << text;
  return parsed.value && parsed.value->isDictionary() ? parsed.value->dictionary() : Value::Dictionary{};
}

TEST(WatchMessageTest, ReadsOnlyIntegerRequestsOneToThirteen) {
  struct Case {
    const char* json;
    std::optional<RequestType> request;
  };
  // 0 and 14 bound the accepted range. "2", 2.5, true, null and [2] fail the integer check, and
  // the largest int64 is an integer that is out of range. Every refused message must also leave a
  // non-empty reason in why.
  const std::vector<Case> cases = {
      {R"({"request": 2, "data": 5})", RequestType::scrollTo},
      {R"({"request": 1})", RequestType::getVisibleWallpaper},
      {R"({"request": 13, "id": "x"})", RequestType::unlockSecretWallpaper},
      {R"({"request": 0})", std::nullopt},
      {R"({"request": 14})", std::nullopt},
      {R"({"request": -1})", std::nullopt},
      {R"({"request": "2"})", std::nullopt},
      {R"({"request": 2.5})", std::nullopt},
      {R"({"request": true})", std::nullopt},
      {R"({"request": null})", std::nullopt},
      {R"({"request": [2]})", std::nullopt},
      {R"({"request": 9223372036854775807})", std::nullopt},
      {R"({"data": 2})", std::nullopt},
      {R"({})", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    std::string why;
    auto read = WatchMessage::read(fromJson(c.json), &why);
    ASSERT_EQ(read.has_value(), c.request.has_value());
    if (read) {
      EXPECT_EQ(read->request, *c.request);
    } else {
      EXPECT_FALSE(why.empty());
    }
  }
}

TEST(WatchMessageTest, PayloadKeysOfAnotherTypeStayEmpty) {
  auto good =
      WatchMessage::read(fromJson(R"({"request": 6, "row": 2, "section": 0, "data": 7, "id": "abc"})"));
  ASSERT_TRUE(good);
  EXPECT_EQ(good->row, 2);
  EXPECT_EQ(good->section, 0);
  EXPECT_EQ(good->data, 7);
  EXPECT_EQ(good->id, "abc");
  auto bad =
      WatchMessage::read(fromJson(R"({"request": 6, "row": "2", "section": 1.0, "data": false, "id": 5})"));
  ASSERT_TRUE(bad);
  EXPECT_FALSE(bad->row || bad->section || bad->data || bad->id);
}

TEST(WatchMessageTest, BuildsRequestsAndReadsReplyLists) {
  // make adds the request key to the payload; the filler payload gives {"1":""}.
  EXPECT_EQ(Value(WatchMessage::make(WatchMessage::fillerPayload(), RequestType::getFavorites)).toJson(),
            R"({"1":"","request":4})");
  EXPECT_EQ(
      Value(WatchMessage::make({{"request", Value(9)}, {"data", Value(3)}}, RequestType::scrollTo)).toJson(),
      R"({"data":3,"request":2})");
  EXPECT_EQ(WatchMessage::textList(fromJson(R"({"data": ["a", "b"]})"), "data"),
            (std::vector<std::string>{"a", "b"}));
  // textList yields nothing when the key is missing, holds a non-array, or holds an element that
  // is not a string; a list under another key does not count.
  for (const char* reply :
       {R"({"data": ["a", 1]})", R"({"data": "a"})", R"({})", R"({"favorites": ["a"]})"}) {
    EXPECT_FALSE(WatchMessage::textList(fromJson(reply), "data")) << reply;
  }
}

// Mutations of valid messages: whatever arrives, reading ends and anything read has a known request with
// payloads of the right types only.
TEST(WatchMessageTest, MutatedMessagesNeverYieldAnUnknownRequest) {
  const std::vector<Value> values = {Value(),
                                     Value(true),
                                     Value(false),
                                     Value(0),
                                     Value(1),
                                     Value(13),
                                     Value(14),
                                     Value(-7),
                                     Value(2.0),
                                     Value("2"),
                                     Value("abc"),
                                     Value(""),
                                     Value(Value::Array{Value(1)}),
                                     Value(Value::Dictionary{{"request", Value(2)}}),
                                     Value(INT64_MAX),
                                     Value(INT64_MIN)};
  const std::vector<std::string> keys = {"request", "data", "row", "section", "id", "favorites", "1", ""};
  // The fixed seed makes the 5000 messages the same on every run, so a failing case reproduces.
  std::mt19937 random(23);
  for (int i = 0; i < 5000; ++i) {
    Value::Dictionary message;
    const int n = static_cast<int>(random() % 5);
    // Each message draws 0 to 4 entries, and a repeated key overwrites its earlier value, so some
    // messages end up smaller.
    for (int k = 0; k < n; ++k) message[keys[random() % keys.size()]] = values[random() % values.size()];
    auto read = WatchMessage::read(message);
    if (!read) continue;
    const auto raw = static_cast<std::int64_t>(read->request);
    ASSERT_TRUE(raw >= 1 && raw <= 13) << Value(message).toJson();
    // Any message that is read must hold an integer request, and a read id or data must come from
    // a string or an integer in the message.
    ASSERT_TRUE(message.at("request").isInteger());
    ASSERT_TRUE(!read->id || message.at("id").isString());
    ASSERT_TRUE(!read->data || message.at("data").isInteger());
  }
}

}  // namespace
