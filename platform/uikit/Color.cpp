/*
 * Formats a colour as four space-separated components rounded to three decimals with trailing
 * zeros trimmed, so 0.5 prints as "0.5" and 1.0 as "1".
 */
#include "platform/uikit/Color.h"

#include <cmath>
#include <cstdio>

namespace uikit {

std::string Color::description() const {
  auto f = [](double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", std::round(v * 1000) / 1000);
    std::string s(buf);
    while (s.size() > 1 && s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
  };
  return f(r_) + " " + f(g_) + " " + f(b_) + " " + f(a_);
}

}  // namespace uikit
