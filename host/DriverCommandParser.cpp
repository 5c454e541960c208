/*
 * Parses one line of driver input into a DriverCommand by looking up the first word in a table of
 * command forms and reading the remaining words according to that form's argument shape.
 * `tokenize` splits the line first, so quoting applies to every command; `parseTarget` and the
 * small number, direction, orientation and offset readers turn single words into typed fields.
 * Every failure returns a Result with no command and an error message, often the form's usage
 * string. Blank and comment lines give an empty Result. The same table also produces the `help`
 * text in `usage`, so adding a row both enables a command and documents it.
 */
#include "host/DriverCommandParser.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "host/DriverWatch.h"

namespace tesvane::host {

namespace {

using Kind = DriverCommand::Kind;

// How the arguments after the command name are read.
enum class Args {
  None,            // screen, background, ...
  Target,          // tap <view>
  OptionalTarget,  // screen [<view>]
  Offset,          // clock +2d
  Swipe,           // swipe <direction> [<view>]
  Drag,            // drag <view> <value>
  Type,            // type [<view>] <text>
  Text,            // answer <title>: the rest of the line
  Word,            // open-url <url>: exactly one argument
  OptionalWord,    // log [<stand-in>]
  Seconds,         // wait <seconds>
  OnOff,           // network on|off
  Orientation,     // rotate <orientation>
  DisplayMode,     // display-mode compact|expanded [<width>x<height>]
  Raw,             // watch send {"request": 2}: the rest of the line as written, quotes kept
};

// One table row: the word typed, the command kind it makes, how its arguments are read, and the
// usage line shown both in `help` and in usage errors.
struct CommandForm {
  const char* name;
  Kind kind;
  Args args;
  const char* usage;
};

// Names are matched exactly and case-sensitively. Row order is the order `help` prints them in.
constexpr CommandForm kCommands[] = {
    {"tap", Kind::Tap, Args::Target, "tap <view>"},
    {"double-tap", Kind::DoubleTap, Args::Target, "double-tap <view>"},
    {"long-press", Kind::LongPress, Args::Target, "long-press <view>"},
    {"force-press", Kind::ForcePress, Args::Target, "force-press <view>"},
    {"swipe", Kind::Swipe, Args::Swipe, "swipe left|right|up|down [<view>]"},
    {"drag", Kind::Drag, Args::Drag, "drag <slider> <value> | drag <picker> <row>"},
    {"type", Kind::Type, Args::Type, "type [<view>] <text>"},
    {"answer", Kind::Answer, Args::Text, "answer <button title>"},
    {"open-url", Kind::OpenUrl, Args::Word, "open-url <url>"},
    {"quick-action", Kind::QuickAction, Args::Word, "quick-action <type>"},
    {"background", Kind::Background, Args::None, "background"},
    {"foreground", Kind::Foreground, Args::None, "foreground"},
    {"rotate", Kind::Rotate, Args::Orientation,
     "rotate portrait|portrait-upside-down|landscape-left|landscape-right"},
    {"wait", Kind::Wait, Args::Seconds, "wait <seconds>"},
    {"network", Kind::Network, Args::OnOff, "network on|off"},
    {"clock", Kind::Clock, Args::Offset, "clock +|-<number>[s|m|h|d]"},
    {"screen", Kind::Screen, Args::OptionalTarget, "screen [<view>]"},
    {"expect-screen", Kind::ExpectScreen, Args::Word, "expect-screen <file>"},
    {"defaults", Kind::Defaults, Args::None, "defaults"},
    {"photos", Kind::Photos, Args::None, "photos"},
    {"events", Kind::Events, Args::None, "events"},
    {"log", Kind::Log, Args::OptionalWord, "log [<stand-in>]"},
    {"display-mode", Kind::DisplayMode, Args::DisplayMode,
     "display-mode compact|expanded [<width>x<height>] (widget)"},
    {"widget-update", Kind::WidgetUpdate, Args::None, "widget-update (widget)"},
    {"memory-warning", Kind::MemoryWarning, Args::None, "memory-warning"},
    {"widget-links", Kind::WidgetLinks, Args::None, "widget-links (opens in the app what the widget opened)"},
    {"ads", Kind::Ads, Args::Text, "ads fill|no-fill|empty [<network> <format>]"},
    {"push", Kind::Push, Args::Word, "push <payload.json>"},
    {"push-prompt", Kind::PushPrompt, Args::Word, "push-prompt allow|deny"},
    {"notifications", Kind::Notifications, Args::None, "notifications"},
    {"help", Kind::Help, Args::None, "help"},
    {"quit", Kind::Quit, Args::None, "quit"},
    {"tutorial", Kind::Tutorial, Args::None, "tutorial"},
    {"native-ad", Kind::NativeAd, Args::None,
     "native-ad (asks for a native ad and shows the last one received)"},
    {"watch", Kind::Watch, Args::Raw,
     "watch send|post <json> | watch reply <json>|silence|error <text> | watch reachable on|off | watch log"},
};

// Accepts a number only if strtod consumes the whole string and the result is finite, so "12px",
// "inf" and "nan" are rejected and an empty string never reaches strtod.
std::optional<double> parseNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Whole-string integer read: "12" passes, while "12a", "" and "+12" fail because from_chars takes
// no '+' sign. "-3" is accepted.
std::optional<std::int64_t> parseInteger(const std::string& text) {
  std::int64_t v = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return v;
}

std::optional<DriverCommand::Direction> parseDirection(const std::string& text) {
  using D = DriverCommand::Direction;
  if (text == "left") return D::Left;
  if (text == "right") return D::Right;
  if (text == "up") return D::Up;
  if (text == "down") return D::Down;
  return std::nullopt;
}

std::optional<DriverCommand::Orientation> parseOrientation(const std::string& text) {
  using O = DriverCommand::Orientation;
  if (text == "portrait") return O::Portrait;
  if (text == "portrait-upside-down") return O::PortraitUpsideDown;
  if (text == "landscape-left") return O::LandscapeLeft;
  if (text == "landscape-right") return O::LandscapeRight;
  return std::nullopt;
}

// "+30d", "-2h", "+90", "+1.5m": seconds.
std::optional<double> parseOffset(const std::string& text) {
  // A sign is mandatory and something must follow it, so "30d", "+" and "" fail here.
  if (text.size() < 2 || (text[0] != '+' && text[0] != '-')) return std::nullopt;
  double unit = 1;
  std::string number = text.substr(1);
  // The last character picks the unit. A digit falls to the default case, where unit 0 marks "no
  // suffix". For example "+90" keeps all its characters and counts as 90 seconds.
  switch (number.back()) {
    case 's':
      unit = 1;
      break;
    case 'm':
      unit = 60;
      break;
    case 'h':
      unit = 3600;
      break;
    case 'd':
      unit = 86400;
      break;
    default:
      unit = 0;
  }
  // Only a recognised suffix is removed. "+1.5m" becomes "1.5" times 60, giving 90, and "+s"
  // becomes empty and is rejected below.
  if (unit != 0)
    number.pop_back();
  else
    unit = 1;
  // strtod would accept a second sign, so "+-5" or "++5" is refused here. The only sign is the one
  // already checked at the front.
  if (number.empty() || number[0] == '+' || number[0] == '-') return std::nullopt;
  auto v = parseNumber(number);
  if (!v) return std::nullopt;
  // The leading sign scales the result. For example "-2h" gives -1 * 2 * 3600 = -7200 seconds.
  return (text[0] == '-' ? -1 : 1) * *v * unit;
}

// Rebuilds the words from index `from` with single blanks. The quotes are already gone and runs of
// blanks collapse, so `answer "Not  now"` keeps its double blank while `answer Not  now` does not.
std::string join(const std::vector<std::string>& words, std::size_t from) {
  std::string out;
  for (std::size_t i = from; i < words.size(); ++i) {
    if (i > from) out += ' ';
    out += words[i];
  }
  return out;
}

// A failed Result carries no command and a non-empty error, so `isEmpty` is false for it.
DriverCommandParser::Result failure(std::string message) { return {std::nullopt, std::move(message)}; }

// Ten years: any longer span makes the clocks' seconds lose their fractions (and the dates overflow), so
// later timers would all fall due at once.
constexpr double kMaxSpan = 3650.0 * 86400.0;

}  // namespace

// Renders a target the way a user would write it, e.g. tags {12,3} as "tag:12/3". Points use
// ostream's default formatting.
std::string DriverCommand::Target::description() const {
  switch (kind) {
    case Kind::None:
      return "(no view)";
    case Kind::AccessibilityId:
      return "\"" + accessibilityId + "\"";
    case Kind::TagPath: {
      std::string out = "tag:";
      for (std::size_t i = 0; i < tags.size(); ++i) out += (i ? "/" : "") + std::to_string(tags[i]);
      return out;
    }
    case Kind::Point: {
      std::ostringstream s;
      s << "point:" << x << "," << y;
      return s.str();
    }
  }
  // Reached only if `kind` holds a value outside the enumerators.
  return {};
}

// A quote may open or close mid-word, so ab"c d"e becomes the single word "abc de", and "" yields
// an empty word. Backslash escapes only \" and \\, and only inside quotes. Outside quotes a
// backslash is kept as written.
std::optional<std::vector<std::string>> DriverCommandParser::tokenize(const std::string& line) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    if (i >= line.size()) break;
    std::string word;
    bool quoted = false;
    while (i < line.size()) {
      char c = line[i];
      if (quoted) {
        if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
          word += line[i + 1];
          i += 2;
          continue;
        }
        if (c == '"') {
          quoted = false;
          ++i;
          continue;
        }
        word += c;
        ++i;
        continue;
      }
      if (c == ' ' || c == '\t' || c == '\r') break;
      if (c == '"') {
        quoted = true;
        ++i;
        continue;
      }
      word += c;
      ++i;
    }
    // The line ended inside quotes: the whole line is rejected rather than taking a partial word.
    if (quoted) return std::nullopt;
    out.push_back(std::move(word));
  }
  return out;
}

std::optional<DriverCommand::Target> DriverCommandParser::parseTarget(const std::string& text) {
  using TK = DriverCommand::Target::Kind;
  DriverCommand::Target target;
  // Each '/'-separated piece must be an integer. An empty piece, as in "tag:12/" or "tag:1//2",
  // fails `parseInteger`, and so does the whole target.
  if (text.rfind("tag:", 0) == 0) {
    std::string rest = text.substr(4);
    if (rest.empty()) return std::nullopt;
    std::size_t start = 0;
    // The loop ends through the break once no slash remains after `start`.
    while (start <= rest.size()) {
      std::size_t slash = rest.find('/', start);
      std::string piece = rest.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      auto tag = parseInteger(piece);
      if (!tag) return std::nullopt;
      target.tags.push_back(*tag);
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    target.kind = TK::TagPath;
    return target;
  }
  // Both halves of "point:10,20" must be full numbers. With more than one comma, the text after
  // the first one fails to parse.
  if (text.rfind("point:", 0) == 0) {
    std::string rest = text.substr(6);
    std::size_t comma = rest.find(',');
    if (comma == std::string::npos) return std::nullopt;
    auto x = parseNumber(rest.substr(0, comma));
    auto y = parseNumber(rest.substr(comma + 1));
    if (!x || !y) return std::nullopt;
    target.kind = TK::Point;
    target.x = *x;
    target.y = *y;
    return target;
  }
  // The "id:" prefix lets a name that begins with "tag:" or "point:" still be written as an
  // accessibility id, e.g. "id:tag:x". A bare word is taken as an id.
  std::string id = text.rfind("id:", 0) == 0 ? text.substr(3) : text;
  if (id.empty()) return std::nullopt;
  target.kind = TK::AccessibilityId;
  target.accessibilityId = id;
  return target;
}

// Pure: it only reads the line and returns a Result. It does not look up views or check that
// targets exist.
DriverCommandParser::Result DriverCommandParser::parse(const std::string& line) {
  auto words = tokenize(line);
  if (!words) return failure("unterminated quote");
  // Checked after tokenizing, so blank lines, lines of only tabs and lines whose first word starts
  // with '#' give an empty Result (no command, no error).
  if (words->empty() || (*words)[0].rfind('#', 0) == 0) return {};
  const std::vector<std::string>& w = *words;
  const CommandForm* form = nullptr;
  for (const auto& s : kCommands) {
    if (w[0] == s.name) form = &s;
  }
  if (!form) return failure("unknown command \"" + w[0] + "\" (try: help)");

  auto usageError = [&] { return failure(std::string("usage: ") + form->usage); };
  auto badTarget = [&](const std::string& t) {
    return failure("cannot read the view \"" + t + "\" (use a name, id:NAME, tag:1/2 or point:X,Y)");
  };
  // w is non-empty here, so argc cannot underflow.
  std::size_t argc = w.size() - 1;
  DriverCommand cmd;
  cmd.kind = form->kind;

  switch (form->args) {
    case Args::None:
      if (argc != 0) return usageError();
      break;
    case Args::Target: {
      if (argc != 1) return usageError();
      auto t = parseTarget(w[1]);
      if (!t) return badTarget(w[1]);
      cmd.target = *t;
      break;
    }
    case Args::OptionalTarget: {
      if (argc > 1) return usageError();
      if (argc == 1) {
        auto t = parseTarget(w[1]);
        if (!t) return badTarget(w[1]);
        cmd.target = *t;
      }
      break;
    }
    case Args::Swipe: {
      if (argc < 1 || argc > 2) return usageError();
      // argc >= 1 was checked, so w[1] exists. A direction is required, and the view after it is
      // optional.
      auto d = parseDirection(w[1]);
      if (!d) return failure("unknown direction \"" + w[1] + "\" (left, right, up or down)");
      cmd.direction = *d;
      if (argc == 2) {
        auto t = parseTarget(w[2]);
        if (!t) return badTarget(w[2]);
        cmd.target = *t;
      }
      break;
    }
    case Args::Drag: {
      if (argc != 2) return usageError();
      auto t = parseTarget(w[1]);
      if (!t) return badTarget(w[1]);
      auto v = parseNumber(w[2]);
      if (!v) return failure("not a number: \"" + w[2] + "\"");
      cmd.target = *t;
      cmd.number = *v;
      break;
    }
    case Args::Type: {
      // With one argument it is the text and there is no target. With two, the first is the view.
      // Text with blanks must therefore be quoted, as in `type "hello world"`.
      if (argc < 1 || argc > 2) return failure("usage: type [<view>] <text> (quote text with blanks)");
      if (argc == 2) {
        auto t = parseTarget(w[1]);
        if (!t) return badTarget(w[1]);
        cmd.target = *t;
      }
      // The last word is the text in both the one-argument and the two-argument form.
      cmd.text = w.back();
      break;
    }
    case Args::Text:
      if (argc == 0) return usageError();
      cmd.text = join(w, 1);
      break;
    case Args::Word:
      // An explicitly empty argument (`open-url ""`) counts as missing.
      if (argc != 1 || w[1].empty()) return usageError();
      cmd.text = w[1];
      break;
    case Args::OptionalWord:
      if (argc > 1) return usageError();
      if (argc == 1) cmd.text = w[1];
      break;
    case Args::Seconds: {
      if (argc != 1) return usageError();
      auto v = parseNumber(w[1]);
      if (!v || *v < 0) return failure("wait needs a number of seconds >= 0, not \"" + w[1] + "\"");
      // kMaxSpan is 3650 * 86400 = 315360000 s, the figure quoted in the message.
      if (*v > kMaxSpan) return failure("wait is limited to ten years (315360000 s), not \"" + w[1] + "\"");
      cmd.number = *v;
      break;
    }
    case Args::Offset: {
      if (argc != 1) return usageError();
      auto v = parseOffset(w[1]);
      if (!v) return failure("clock needs a signed time like +30d, -2h or +90s, not \"" + w[1] + "\"");
      // The bound applies in both directions, so "-3651d" fails just as "+3651d" does.
      if (std::abs(*v) > kMaxSpan) return failure("clock moves at most ten years, not \"" + w[1] + "\"");
      cmd.number = *v;
      break;
    }
    case Args::OnOff:
      if (argc != 1 || (w[1] != "on" && w[1] != "off")) return usageError();
      cmd.on = w[1] == "on";
      break;
    case Args::Orientation: {
      if (argc != 1) return usageError();
      auto o = parseOrientation(w[1]);
      if (!o) return usageError();
      cmd.orientation = *o;
      break;
    }
    case Args::DisplayMode: {
      // The argc < 1 test comes first so that w[1] is read only when it exists.
      if (argc < 1 || argc > 2 || (w[1] != "compact" && w[1] != "expanded")) return usageError();
      cmd.on = w[1] == "expanded";
      if (argc == 2) {
        // "359x110" splits at the first 'x' into width 359 and height 110. A missing 'x', a
        // non-number or a non-positive side fails.
        const auto x = w[2].find('x');
        auto width = x == std::string::npos ? std::nullopt : parseNumber(w[2].substr(0, x));
        auto height = x == std::string::npos ? std::nullopt : parseNumber(w[2].substr(x + 1));
        if (!width || !height || *width <= 0 || *height <= 0) {
          return failure("a widget size is <width>x<height> in points, like 359x110, not \"" + w[2] + "\"");
        }
        cmd.width = *width;
        cmd.height = *height;
      }
      break;
    }
    case Args::Raw: {
      if (argc == 0) return usageError();
      // Words are not rejoined here because tokenizing would strip quotes that JSON needs. The
      // text starts right after the command name and keeps the leading blank, e.g. " send
      // {\"request\": 2}".
      const auto start = line.find_first_not_of(" \t\r");
      cmd.text = line.substr(start + w[0].size());
      break;
    }
  }
  return {cmd, {}};
}

// The text is built from the same rows that `parse` matches against, and is followed by the watch
// request codes that DriverWatch provides.
std::string DriverCommandParser::usage() {
  std::string out =
      "A <view> is an accessibility id (or id:NAME), a tag path tag:12/3 (each tag found under the previous "
      "one) or a window point point:X,Y.\n";
  for (const auto& s : kCommands) out += std::string("  ") + s.usage + "\n";
  out += "In a watch message, " + watchRequestCodes() + ".\n";
  return out;
}

}  // namespace tesvane::host
