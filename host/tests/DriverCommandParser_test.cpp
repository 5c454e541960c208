/*
 * Tests DriverCommandParser. `parse` splits a line into words and answers a command, an error, or
 * neither for blank and comment lines. `parseTarget` reads a view target given as a name, id:,
 * tag: or point:, and `tokenize` splits words while honouring quotes and escapes. The cases give
 * the exact argument fields and error texts the parser produces.
 */
#include <gtest/gtest.h>

#include "host/DriverCommandParser.h"

using tesvane::host::DriverCommand;
using tesvane::host::DriverCommandParser;
using Kind = DriverCommand::Kind;
using TK = DriverCommand::Target::Kind;

namespace {

// Expects no error and a command. It falls back to a default DriverCommand so the caller's later
// expectations still run and report their own failures.
DriverCommand parsed(const std::string& line) {
  auto r = DriverCommandParser::parse(line);
  EXPECT_TRUE(r.error.empty()) << line << ": " << r.error;
  EXPECT_TRUE(r.command.has_value()) << line;
  return r.command.value_or(DriverCommand{});
}

}  // namespace

TEST(DriverCommandParser, BlankLinesAndCommentsAreNeitherCommandNorError) {
  // Leading blanks before "#" still make the line a comment.
  for (const char* line : {"", "   ", "\t", "# a comment", "  #tap x"}) {
    EXPECT_TRUE(DriverCommandParser::parse(line).isEmpty()) << "[" << line << "]";
  }
}

TEST(DriverCommandParser, ViewTargets) {
  struct Case {
    const char* text;
    TK kind;
    std::string id;
    std::vector<std::int64_t> tags;
    double x, y;
  };
  // After "id:" the rest is taken literally, so "id:tag:odd" is an id and not a tag path. A tag
  // path is signed integers joined by "/".
  const Case cases[] = {
      {"saveButton", TK::AccessibilityId, "saveButton", {}, 0, 0},
      {"id:tag:odd", TK::AccessibilityId, "tag:odd", {}, 0, 0},
      {"tag:789", TK::TagPath, "", {789}, 0, 0},
      {"tag:10/-2/3", TK::TagPath, "", {10, -2, 3}, 0, 0},
      {"point:12.5,300", TK::Point, "", {}, 12.5, 300},
  };
  for (const auto& c : cases) {
    auto t = DriverCommandParser::parseTarget(c.text);
    ASSERT_TRUE(t) << c.text;
    EXPECT_EQ(t->kind, c.kind) << c.text;
    EXPECT_EQ(t->accessibilityId, c.id) << c.text;
    EXPECT_EQ(t->tags, c.tags) << c.text;
    EXPECT_EQ(t->x, c.x) << c.text;
    EXPECT_EQ(t->y, c.y) << c.text;
  }
  // Rejects empty segments, trailing slashes, a missing coordinate, words that are not numbers, an
  // empty id and non-finite numbers.
  for (const char* bad :
       {"tag:", "tag:1//2", "tag:x", "tag:1/", "point:1", "point:a,2", "id:", "point:1,inf"}) {
    EXPECT_FALSE(DriverCommandParser::parseTarget(bad)) << bad;
  }
}

TEST(DriverCommandParser, QuotesKeepBlanksAndEscapes) {
  // Quotes keep blanks, and \" gives a quote. A backslash before any other character stays as
  // written, and "" is an empty word.
  auto words = DriverCommandParser::tokenize(R"(answer "Not now"  "say \"hi\"" a\b "")");
  ASSERT_TRUE(words);
  EXPECT_EQ(*words, (std::vector<std::string>{"answer", "Not now", "say \"hi\"", "a\\b", ""}));
  EXPECT_FALSE(DriverCommandParser::tokenize("type \"open"));
  EXPECT_EQ(DriverCommandParser::parse("type \"open").error, "unterminated quote");
}

TEST(DriverCommandParser, CommandsWithTheirArguments) {
  auto tap = parsed("tap saveButton");
  EXPECT_EQ(tap.kind, Kind::Tap);
  EXPECT_EQ(tap.target.accessibilityId, "saveButton");
  EXPECT_EQ(parsed("double-tap tag:3").kind, Kind::DoubleTap);
  EXPECT_EQ(parsed("long-press x").kind, Kind::LongPress);
  EXPECT_EQ(parsed("force-press x").kind, Kind::ForcePress);

  auto swipe = parsed("swipe left wallpapers");
  EXPECT_EQ(swipe.kind, Kind::Swipe);
  EXPECT_EQ(swipe.direction, DriverCommand::Direction::Left);
  EXPECT_EQ(swipe.target.accessibilityId, "wallpapers");
  // A swipe without a view leaves the target kind None.
  EXPECT_EQ(parsed("swipe down").target.kind, TK::None);

  auto drag = parsed("drag blurSlider 0.25");
  EXPECT_EQ(drag.kind, Kind::Drag);
  EXPECT_EQ(drag.number, 0.25);

  // With two words the first is the target view; with one word the text goes to the focused view.
  auto typeInto = parsed("type email \"a b@c.d\"");
  EXPECT_EQ(typeInto.target.accessibilityId, "email");
  EXPECT_EQ(typeInto.text, "a b@c.d");
  auto typeFocused = parsed("type \"hello world\"");
  EXPECT_EQ(typeFocused.target.kind, TK::None);
  EXPECT_EQ(typeFocused.text, "hello world");

  // Unquoted words after `answer` are joined with a single blank, while a quoted title keeps its
  // double blank.
  EXPECT_EQ(parsed("answer Not now").text, "Not now");
  EXPECT_EQ(parsed("answer \"Not  now\"").text, "Not  now");
  EXPECT_EQ(parsed("open-url tesvane://wallpaper/abc").text, "tesvane://wallpaper/abc");
  EXPECT_EQ(parsed("quick-action favorites").kind, Kind::QuickAction);
  EXPECT_EQ(parsed("rotate landscape-left").orientation, DriverCommand::Orientation::LandscapeLeft);
  EXPECT_EQ(parsed("wait 0.5").number, 0.5);
  EXPECT_EQ(parsed("wait 0").number, 0);
  // The clock units are d = 86400 s, h = 3600 s and m = 60 s, and no unit means seconds, so +1.5m
  // is 90 and +30d is 2592000.
  EXPECT_EQ(parsed("clock +30d").number, 30 * 86400);
  EXPECT_EQ(parsed("clock -2h").number, -7200);
  EXPECT_EQ(parsed("clock +1.5m").number, 90);
  EXPECT_EQ(parsed("clock +45").number, 45);
  EXPECT_TRUE(parsed("network on").on);
  EXPECT_FALSE(parsed("network off").on);
  EXPECT_EQ(parsed("expect-screen first.txt").text, "first.txt");
  EXPECT_EQ(parsed("screen wallpaperTable").target.accessibilityId, "wallpaperTable");
  EXPECT_EQ(parsed("log").text, "");
  EXPECT_EQ(parsed("log photos").text, "photos");
  // Compact sets `on` false, and a width of 0 means no size was given.
  auto compact = parsed("display-mode compact");
  EXPECT_EQ(compact.kind, Kind::DisplayMode);
  EXPECT_FALSE(compact.on);
  EXPECT_EQ(compact.width, 0);
  auto expanded = parsed("display-mode expanded 359x616.5");
  EXPECT_TRUE(expanded.on);
  EXPECT_EQ(expanded.width, 359);
  EXPECT_EQ(expanded.height, 616.5);
  // Commands that take no arguments map straight to their kinds.
  for (auto [line, kind] : {std::pair{"screen", Kind::Screen},
                            {"defaults", Kind::Defaults},
                            {"photos", Kind::Photos},
                            {"events", Kind::Events},
                            {"background", Kind::Background},
                            {"foreground", Kind::Foreground},
                            {"widget-update", Kind::WidgetUpdate},
                            {"memory-warning", Kind::MemoryWarning},
                            {"widget-links", Kind::WidgetLinks},
                            {"help", Kind::Help},
                            {"quit", Kind::Quit}}) {
    EXPECT_EQ(parsed(line).kind, kind) << line;
  }
}

TEST(DriverCommandParser, MalformedLinesSayWhatWasExpected) {
  struct Case {
    const char* line;
    const char* error;
  };
  // The ten-year limit is 3650 days, or 315360000 s, so +3651d (315446400 s) is refused. A widget
  // size needs both parts and both greater than zero, so "300" and "0x110" fail.
  const Case cases[] = {
      {"jump x", "unknown command \"jump\" (try: help)"},
      {"tap", "usage: tap <view>"},
      {"tap a b", "usage: tap <view>"},
      {"tap tag:x", "cannot read the view \"tag:x\" (use a name, id:NAME, tag:1/2 or point:X,Y)"},
      {"swipe sideways", "unknown direction \"sideways\" (left, right, up or down)"},
      {"swipe", "usage: swipe left|right|up|down [<view>]"},
      {"drag s", "usage: drag <slider> <value> | drag <picker> <row>"},
      {"drag s high", "not a number: \"high\""},
      {"wait -1", "wait needs a number of seconds >= 0, not \"-1\""},
      {"wait nan", "wait needs a number of seconds >= 0, not \"nan\""},
      {"wait 2s", "wait needs a number of seconds >= 0, not \"2s\""},
      {"wait 1e300", "wait is limited to ten years (315360000 s), not \"1e300\""},
      {"clock -1e308d", "clock moves at most ten years, not \"-1e308d\""},
      {"clock +3651d", "clock moves at most ten years, not \"+3651d\""},
      {"network maybe", "usage: network on|off"},
      {"clock 30d", "clock needs a signed time like +30d, -2h or +90s, not \"30d\""},
      {"clock +d", "clock needs a signed time like +30d, -2h or +90s, not \"+d\""},
      {"clock +-3s", "clock needs a signed time like +30d, -2h or +90s, not \"+-3s\""},
      {"clock +3w", "clock needs a signed time like +30d, -2h or +90s, not \"+3w\""},
      {"rotate sideways", "usage: rotate portrait|portrait-upside-down|landscape-left|landscape-right"},
      {"screen a b", "usage: screen [<view>]"},
      {"answer", "usage: answer <button title>"},
      {"open-url", "usage: open-url <url>"},
      {"open-url a b", "usage: open-url <url>"},
      {"type", "usage: type [<view>] <text> (quote text with blanks)"},
      {"type a b c", "usage: type [<view>] <text> (quote text with blanks)"},
      {"display-mode", "usage: display-mode compact|expanded [<width>x<height>] (widget)"},
      {"display-mode wide", "usage: display-mode compact|expanded [<width>x<height>] (widget)"},
      {"display-mode compact 300", "a widget size is <width>x<height> in points, like 359x110, not \"300\""},
      {"display-mode compact 0x110",
       "a widget size is <width>x<height> in points, like 359x110, not \"0x110\""},
  };
  // Every malformed line gives an error and no command.
  for (const auto& c : cases) {
    auto r = DriverCommandParser::parse(c.line);
    EXPECT_FALSE(r.command) << c.line;
    EXPECT_EQ(r.error, c.error) << c.line;
  }
}
