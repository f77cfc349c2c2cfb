// The one clock of every tool: SOURCE_DATE_EPOCH when set (reproducible output),
// the system time otherwise. Calendar texts are English whatever the locale.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace platform {

// Seconds since 1970; SOURCE_DATE_EPOCH wins when it holds a valid number.
int64_t now();

// Broken-down local time (the TZ variable applies) of a time stamp.
std::tm localTime(int64_t t);

// "Jan" .. "Dec" for month 0..11, "Sun" .. "Sat" for day 0..6.
const char* monthAbbrev(int month);
const char* dayAbbrev(int wday);

// The C runtime's ctime() text without its line end: "Wed Jun 30 21:49:08 1993".
std::string ctimeText(int64_t t);

}  // namespace platform
