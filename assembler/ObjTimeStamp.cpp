// The time stamp of the object file header: the local date and time as seconds
// since 1970, shifted by the offset that the TZ variable gives.
#include <cctype>
#include <cstdlib>

#include "assembler/ObjFile.h"
#include "platform/Clock.h"
#include "platform/Text.h"

namespace brevik {

namespace {

constexpr int32_t kDefaultZoneOffset = 18000;

bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Days from 1970-01-01 to a civil date (proleptic Gregorian calendar).
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day) {
  year -= month <= 2;
  int64_t era = (year >= 0 ? year : year - 399) / 400;
  unsigned yearOfEra = unsigned(year - era * 400);
  unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + int64_t(dayOfEra) - 719468;
}

int64_t LocalSeconds(int64_t t) {
  std::tm local = platform::localTime(t);
  int64_t days = DaysFromCivil(int64_t(local.tm_year) + 1900, unsigned(local.tm_mon + 1),
                               unsigned(local.tm_mday));
  return days * 86400 + local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

// Environment names ignore letter case where the assembler comes from.
int32_t ZoneOffsetFromEnvironment() {
  for (const char* name : {"TZ", "Tz", "tZ", "tz"}) {
    const char* value = std::getenv(name);
    int32_t offset = 0;
    if (value && TimeZoneEntryOffset(std::string(name) + "=" + value, offset)) return offset;
  }
  return kDefaultZoneOffset;
}

}  // namespace

// "TZ=" + three letters + optional sign + one or two digits + optionally three
// letters that mark daylight saving time, and nothing after them.
bool TimeZoneEntryOffset(const std::string& entry, int32_t& offset) {
  if (entry.size() < 7) return false;
  if (!platform::startsIgnoringCase(entry, "TZ=")) return false;
  if (!IsLetter(entry[3]) || !IsLetter(entry[4]) || !IsLetter(entry[5])) return false;
  size_t pos = 6;
  int sign = 1;
  if (entry[pos] == '+' || entry[pos] == '-') sign = entry[pos++] == '-' ? -1 : 1;
  if (pos >= entry.size() || !IsDigit(entry[pos])) return false;
  int hours = entry[pos++] - '0';
  if (pos < entry.size()) {
    if (!IsDigit(entry[pos])) return false;
    hours = hours * 10 + (entry[pos++] - '0');
  }
  bool daylight = false;
  if (pos < entry.size()) {
    if (entry.size() - pos != 3 || !IsLetter(entry[pos]) || !IsLetter(entry[pos + 1]) ||
        !IsLetter(entry[pos + 2]))
      return false;
    daylight = true;
  }
  hours *= sign;
  offset = daylight && hours > 0 ? (hours - 1) * 3600 : (hours + 1) * 3600;
  return true;
}

uint32_t CoffTimeStamp() {
  return uint32_t(LocalSeconds(platform::now()) + ZoneOffsetFromEnvironment());
}

}  // namespace brevik
