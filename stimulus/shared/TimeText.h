// Time texts of stimulus cells: seconds as "s", "m:ss" or "h:mm:ss".
#pragma once

#include <string>

// Reads `text` as an unsigned decimal number of seconds s and rewrites it as
// "h:mm:ss" when there are hours, "m:ss" when there are minutes, else "s".
void FormatSeconds(std::string& text);

// Reads "s", "m:s" or "h:m:s" (m and s of the later fields at most 59; an empty
// text is 0) and rewrites `text` as the decimal number of seconds: true. Any
// other text (a negative or non-numeric field, a field beyond 59, more than
// three fields, a value beyond 32 bits, a text over 99 characters) is left as it
// was: false.
bool ParseTimeText(std::string& text);
