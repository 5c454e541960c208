#include "platform/foundation/Date.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>

#include "platform/foundation/RunLoop.h"

namespace foundation {

Date Date::now() { return Date(RunLoop::wallClockNow()); }

std::string Date::iso8601() const {
  double whole = std::floor(t_);
  int millis = static_cast<int>(std::llround((t_ - whole) * 1000.0));
  if (millis >= 1000) {
    whole += 1;
    millis -= 1000;
  }
  // Years 0 to 9999 by the civil calendar's arithmetic and fixed-width digits: a snapshot write formats a
  // date a record. Any other moment goes through the C library.
  constexpr double kFirst = -62167219200.0;  // 0000-01-01T00:00:00Z
  constexpr double kEnd = 253402300800.0;    // 10000-01-01T00:00:00Z
  if (whole >= kFirst && whole < kEnd) {
    const auto secs = static_cast<std::int64_t>(whole);
    const std::int64_t days = (secs >= 0 ? secs : secs - 86399) / 86400;
    const auto secondOfDay = static_cast<int>(secs - days * 86400);
    const std::int64_t shifted = days + 719468;
    const std::int64_t era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(shifted - era * 146097);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned monthFromMarch = (5 * dayOfYear + 2) / 153;
    const auto day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    const auto month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    const auto year =
        static_cast<int>(static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0));
    std::string out = "0000-00-00T00:00:00.000Z";
    auto put = [&out](std::size_t at, int value, int width) {
      for (int k = width - 1; k >= 0; --k, value /= 10)
        out[at + static_cast<std::size_t>(k)] = char('0' + value % 10);
    };
    put(0, year, 4);
    put(5, month, 2);
    put(8, day, 2);
    put(11, secondOfDay / 3600, 2);
    put(14, secondOfDay / 60 % 60, 2);
    put(17, secondOfDay % 60, 2);
    put(20, millis, 3);
    return out;
  }
  std::time_t secs = static_cast<std::time_t>(whole);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[96];  // room for any int the compiler thinks the fields may hold
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, millis);
  return buf;
}

std::optional<Date> Date::fromIso8601(std::string_view text) {
  // Fixed-width fields read by hand: snapshots hold a date in every record.
  auto digits = [&](std::size_t at, std::size_t n, int& out) {
    if (at + n > text.size()) return false;
    out = 0;
    for (std::size_t k = at; k < at + n; ++k) {
      if (text[k] < '0' || text[k] > '9') return false;
      out = out * 10 + (text[k] - '0');
    }
    return true;
  };
  int y, mo, d, h, mi, s;
  if (text.size() < 20) return std::nullopt;  // the shortest form: yyyy-MM-ddTHH:mm:ssZ
  if (!digits(0, 4, y) || text[4] != '-' || !digits(5, 2, mo) || text[7] != '-' || !digits(8, 2, d) ||
      text[10] != 'T' || !digits(11, 2, h) || text[13] != ':' || !digits(14, 2, mi) || text[16] != ':' ||
      !digits(17, 2, s)) {
    return std::nullopt;
  }
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60) return std::nullopt;
  // Whole milliseconds, as the server keeps them and as iso8601() writes them: finer digits are dropped, so a
  // date read from text is written back as the same text (and a stored "newer than" bound never moves later).
  int millis = 0;
  std::size_t i = 19;
  if (i < text.size() && text[i] == '.') {
    ++i;
    int scale = 100;
    std::size_t fractionDigits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      millis += (text[i] - '0') * scale;
      scale /= 10;
      ++i;
      ++fractionDigits;
    }
    if (fractionDigits == 0) return std::nullopt;
  }
  if (i + 1 != text.size() || text[i] != 'Z') return std::nullopt;
  // Days since 1970 by the civil calendar's arithmetic, as timegm counts them (a day past the month's end
  // rolls over the same way), without its time-zone locking: a restore reads one date a record.
  const std::int64_t year = y - (mo <= 2 ? 1 : 0);
  const std::int64_t era = year / 400;  // the year is never negative here
  const auto yearOfEra = static_cast<unsigned>(year - era * 400);
  const unsigned dayOfYear = (153 * static_cast<unsigned>(mo > 2 ? mo - 3 : mo + 9) + 2) / 5 + d - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  const std::int64_t days = era * 146097 + dayOfEra - 719468;
  const std::int64_t seconds = days * 86400 + h * 3600 + mi * 60 + s;
  return Date(static_cast<double>(seconds) + millis / 1000.0);
}

}  // namespace foundation
