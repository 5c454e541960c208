/*
 * Renders a view tree as indented text, one line per view, depth first in the order
 * subviewsForDump gives. Each line is built from optional fields that are appended only when they
 * differ from their default.
 */
#include "platform/uikit/DumpTree.h"

#include "platform/uikit/TextField.h"
#include "platform/uikit/View.h"
#include "platform/uikit/Window.h"

namespace uikit {

namespace {
std::string quoted(const std::string& text) {
  std::string out = "\"";
  // Escapes newlines, double quotes and backslashes so a text stays on one line and its closing
  // quote is unambiguous. Other characters pass through.
  for (char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '"') {
      out += "\\\"";
    } else if (c == '\\') {
      out += "\\\\";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

void dumpInto(const std::shared_ptr<View>& v, int depth, const DumpOptions& options, std::string& out) {
  out.append(static_cast<std::size_t>(depth) * 2, ' ');
  out += v->className();
  if (!v->accessibilityIdentifier().empty()) out += " #" + v->accessibilityIdentifier();
  if (v->tag() != 0) out += " tag=" + std::to_string(v->tag());
  out += " " + describe(v->frame());
  if (v->alpha() != 1) out += " alpha=" + formatNumber(v->alpha());
  if (v->isHidden()) out += " hidden";
  if (auto text = v->dumpText()) out += " " + quoted(*text);
  if (auto image = v->dumpImageName()) out += " image=" + *image;
  for (const auto& extra : v->dumpExtras()) out += " " + extra;
  out += "\n";
  // A hidden view still gets its own line; only its children are dropped.
  if (v->isHidden() && !options.includeHiddenSubtrees) return;
  for (const auto& s : v->subviewsForDump()) dumpInto(s, depth + 1, options, out);
}
}  // namespace

std::string dumpTree(const std::shared_ptr<View>& view, const DumpOptions& options) {
  std::string out;
  if (view) dumpInto(view, 0, options, out);
  // The keyboard covers the bottom of the window, over everything the app shows.
  if (std::dynamic_pointer_cast<Window>(view) && Keyboard::isVisible()) {
    out += "  Keyboard " + describe(Keyboard::frame(true)) + "\n";
  }
  return out;
}

}  // namespace uikit
