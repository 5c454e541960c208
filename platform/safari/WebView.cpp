/*
 * Keeps the HTML a web view was given and turns it into readable lines for screen dumps. textLines
 * strips the tags, skips the contents of head, script and style, breaks lines at block tags,
 * decodes a few entities and collapses whitespace. dumpText shows the first of those lines, and
 * dumpExtras reports the stored size.
 */
#include "platform/safari/WebView.h"

#include <algorithm>
#include <cctype>

namespace safari {

namespace {

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

// The few entities pages of ours use; others stay as written.
std::string decodeEntities(const std::string& text) {
  // Tried in table order at each '&'; an ampersand that starts none of these is copied as written,
  // so "&copy;" stays "&copy;".
  static const std::pair<const char*, const char*> kEntities[] = {
      {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&nbsp;", " "}};
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    bool replaced = false;
    if (text[i] == '&') {
      for (const auto& [entity, character] : kEntities) {
        if (text.compare(i, std::char_traits<char>::length(entity), entity) == 0) {
          out += character;
          i += std::char_traits<char>::length(entity);
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out += text[i++];
  }
  return out;
}

bool isBlockTag(const std::string& name) {
  static const char* kBlocks[] = {"p",     "br",      "div",    "h1",     "h2",    "h3", "h4",
                                  "h5",    "h6",      "li",     "tr",     "title", "ul", "ol",
                                  "table", "section", "header", "footer", "body",  "hr"};
  return std::any_of(std::begin(kBlocks), std::end(kBlocks), [&](const char* b) { return name == b; });
}

}  // namespace

void WebView::loadHTMLString(const std::string& html, const std::optional<std::string>& baseURL) {
  html_ = html;
  baseURL_ = baseURL;
}

std::vector<std::string> WebView::textLines() const {
  std::string text;
  std::size_t i = 0;
  bool skipping = false;  // inside head, script or style: not shown
  std::string skipEnd;
  while (i < html_.size()) {
    if (html_[i] != '<') {
      if (!skipping) text += html_[i];
      ++i;
      continue;
    }
    const auto close = html_.find('>', i);
    // Only the text before this point is kept, because the search for '>' begins at the '<'.
    if (close == std::string::npos) break;  // a tag cut short: the rest is not text
    std::string tag = lower(html_.substr(i + 1, close - i - 1));
    i = close + 1;
    const bool ending = !tag.empty() && tag[0] == '/';
    std::string name = tag.substr(ending ? 1 : 0);
    // The name ends at the first whitespace or '/': "<br/>" gives "br", "<p class=x>" gives "p",
    // and "</p>" gives "p" with ending set.
    name = name.substr(0, name.find_first_of(" \t\r\n/"));
    if (skipping) {
      // Only the matching end tag stops skipping. In "<head><style>..</style></head>", skipEnd is
      // "head", so "</style>" is ignored and text resumes after "</head>".
      if (ending && name == skipEnd) skipping = false;
      continue;
    }
    if (!ending && (name == "head" || name == "script" || name == "style")) {
      skipping = true;
      skipEnd = name;
      continue;
    }
    // Opening and closing block tags both add a newline, so "a<br>b" and "<p>a</p>b" each split
    // into "a" and "b"; empty lines are dropped below.
    if (isBlockTag(name)) text += '\n';
  }
  std::vector<std::string> lines;
  std::size_t start = 0;
  // The `<=` also runs the last piece after the final newline. Empty text runs once on an empty
  // string and yields no line.
  while (start <= text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line;
    bool blank = false;
    // Entities are decoded before whitespace is collapsed, so a decoded "&nbsp;" merges with the
    // spaces around it.
    for (char c : decodeEntities(text.substr(start, end - start))) {
      if (std::isspace(static_cast<unsigned char>(c))) {
        // A space is only remembered after some text and only emitted before the next character,
        // so "  a \t b " becomes "a b".
        blank = !line.empty();
        continue;
      }
      if (blank) line += ' ';
      blank = false;
      line += c;
    }
    if (!line.empty()) lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

std::optional<std::string> WebView::dumpText() const {
  constexpr std::size_t kLines = 3;
  auto lines = textLines();
  if (lines.empty()) return std::nullopt;
  std::string shown;
  for (std::size_t i = 0; i < lines.size() && i < kLines; ++i) shown += (i ? "\n" : "") + lines[i];
  // Example: five lines give the first three followed by a line "...".
  if (lines.size() > kLines) shown += "\n...";
  return shown;
}

std::vector<std::string> WebView::dumpExtras() const {
  return {"html " + std::to_string(html_.size()) + " bytes"};
}

}  // namespace safari
