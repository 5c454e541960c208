/*
 * Turns a strings-file text into a key-to-value map. Text whose first non-blank character is '{'
 * is tried as JSON first, keeping only string values. Anything else, or JSON that is not an
 * object, goes to Parser, which alternates skip and token calls over key = value; entries and
 * stops at the first error. load reads the whole file as bytes and strips a UTF-8 byte-order mark
 * before parsing.
 */
#include "platform/foundation/StringsTable.h"

#include <cctype>
#include <fstream>
#include <sstream>

#include "platform/foundation/Console.h"
#include "platform/foundation/Value.h"

namespace foundation {

namespace {

// Encodes a code point as one to four UTF-8 bytes; U+00E9 gives 0xC3 (0xC0 | 0xE9 >> 6) and then
// 0xA9 (0x80 | 0x29).
void appendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Keeps a reference to the text, which must outlive it, plus the read position and a 1-based line
// counter used only in messages.
class Parser {
 public:
  explicit Parser(const std::string& text) : s_(text) {}

  // Skips white space and comments; false on an unterminated comment.
  bool skip() {
    while (i_ < s_.size()) {
      char c = s_[i_];
      if (c == '\n') {
        ++line_;
        ++i_;
      } else if (std::isspace(static_cast<unsigned char>(c))) {
        ++i_;
      } else if (s_.compare(i_, 2, "//") == 0) {
        while (i_ < s_.size() && s_[i_] != '\n') ++i_;
      } else if (s_.compare(i_, 2, "/*") == 0) {
        std::size_t end = s_.find("*/", i_ + 2);
        if (end == std::string::npos) return false;
        // Newlines inside a block comment still count, so an error after the comment reports the
        // right line.
        for (std::size_t k = i_; k < end; ++k) line_ += s_[k] == '\n';
        i_ = end + 2;
      } else {
        break;
      }
    }
    return true;
  }

  bool atEnd() const { return i_ >= s_.size(); }
  bool take(char c) {
    if (i_ < s_.size() && s_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }
  int line() const { return line_; }

  // A quoted string with escapes, or a bare word of letters, digits and "_.-".
  std::optional<std::string> token() {
    // None at the end of the text, or on a character that opens neither form, such as '=' or '{';
    // the caller reports either as a syntax error.
    if (i_ >= s_.size()) return std::nullopt;
    if (s_[i_] != '"') {
      std::size_t start = i_;
      while (i_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[i_])) || s_[i_] == '_' ||
                                s_[i_] == '.' || s_[i_] == '-'))
        ++i_;
      if (i_ == start) return std::nullopt;
      return s_.substr(start, i_ - start);
    }
    ++i_;
    std::string out;
    while (i_ < s_.size() && s_[i_] != '"') {
      char c = s_[i_++];
      if (c == '\n') ++line_;
      if (c != '\\') {
        out += c;
        continue;
      }
      // A backslash as the last character leaves the string unterminated.
      if (i_ >= s_.size()) return std::nullopt;
      char e = s_[i_++];
      switch (e) {
        case 'n':
          out += '\n';
          break;
        case 't':
          out += '\t';
          break;
        case 'r':
          out += '\r';
          break;
        case 'U':
        case 'u': {
          if (i_ + 4 > s_.size()) return std::nullopt;
          std::uint32_t cp = 0;
          for (int k = 0; k < 4; ++k) {
            char h = s_[i_++];
            if (!std::isxdigit(static_cast<unsigned char>(h))) return std::nullopt;
            cp = cp * 16 +
                 static_cast<std::uint32_t>(std::isdigit(static_cast<unsigned char>(h))
                                                ? h - '0'
                                                : std::tolower(static_cast<unsigned char>(h)) - 'a' + 10);
          }
          appendUtf8(out, cp);
          break;
        }
        default:
          out += e;  // \" \\ \' and anything else stand for themselves
      }
    }
    // A missing closing quote means the text ran out.
    if (!take('"')) return std::nullopt;
    return out;
  }

 private:
  const std::string& s_;
  std::size_t i_ = 0;
  int line_ = 1;
};

}  // namespace

std::map<std::string, std::string> StringsTable::parse(const std::string& text,
                                                       const std::string& sourceName) {
  std::map<std::string, std::string> out;
  // A '{' text that fails as JSON, or is not an object, falls through to Parser, which stops at
  // the brace with a syntax error and an empty map.
  std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first != std::string::npos && text[first] == '{') {
    auto parsed = Value::fromJson(text);
    if (parsed && parsed.value->isDictionary()) {
      for (const auto& [k, v] : parsed.value->dictionary())
        if (auto s = v.ifString()) out[k] = *s;
      return out;
    }
  }
  Parser p(text);
  while (true) {
    if (!p.skip()) {
      print("Strings table " + sourceName + ": unterminated comment near line " + std::to_string(p.line()));
      break;
    }
    if (p.atEnd()) break;
    auto key = p.token();
    std::optional<std::string> value;
    // Each skip may fail on an unterminated comment, and any failure in this chain lands in the
    // syntax-error branch below.
    bool ok = key.has_value() && p.skip();
    if (ok && p.take('=')) {
      ok = p.skip() && (value = p.token()).has_value() && p.skip();
    } else {
      value = key;  // "key"; stands for "key" = "key";
    }
    if (!ok || !p.take(';')) {
      print("Strings table " + sourceName + ": syntax error on line " + std::to_string(p.line()) +
            "; later entries ignored");
      break;
    }
    // A repeated key keeps its last value.
    out[*key] = *value;
  }
  return out;
}

std::optional<std::map<std::string, std::string>> StringsTable::load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // None only when the file cannot be opened; a readable file with no entries gives an empty map.
  if (!in) return std::nullopt;
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string text = buffer.str();
  // UTF-8 byte-order mark.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  return parse(text, path);
}

}  // namespace foundation
