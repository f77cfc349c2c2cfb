#include "Clock.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace platform {

int64_t now() {
  if (const char* s = std::getenv("SOURCE_DATE_EPOCH"); s && *s) {
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(s, &end, 10);
    if (errno == 0 && end && *end == '\0' && v >= 0) return v;
  }
  return static_cast<int64_t>(std::time(nullptr));
}

std::tm localTime(int64_t t) {
  // The zone is read once per value of TZ: without TZ the C library reads it
  // afresh from the system's zone file at every call (the librarian's list of
  // 2,000 members asked 2,000 times).
  static bool read = false;
  static std::optional<std::string> zoneRead;  // TZ when it was read; none when unset
  const char* tz = std::getenv("TZ");
  if (!read || !tz != !zoneRead || (tz && *zoneRead != tz)) {
    tzset();
    zoneRead = tz ? std::optional<std::string>(tz) : std::nullopt;
    read = true;
  }
  std::time_t tt = static_cast<std::time_t>(t);
  std::tm out{};
  localtime_r(&tt, &out);
  return out;
}

const char* monthAbbrev(int month) {
  static const char* const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return (month >= 0 && month < 12) ? names[month] : "???";
}

const char* dayAbbrev(int wday) {
  static const char* const names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  return (wday >= 0 && wday < 7) ? names[wday] : "???";
}

std::string ctimeText(int64_t t) {
  std::tm tm = localTime(t);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s %s %2d %02d:%02d:%02d %d", dayAbbrev(tm.tm_wday),
                monthAbbrev(tm.tm_mon), tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                tm.tm_year + 1900);
  return buf;
}

}  // namespace platform
