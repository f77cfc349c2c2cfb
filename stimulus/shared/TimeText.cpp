/*
 * Converts the time texts of stimulus cells between a plain count of seconds and a colon form.
 * ParseTimeText splits the text at each colon, checks every field with readField and folds the
 * fields together in base 60. FormatSeconds reads the count the way a 32-bit strtoul would and
 * splits it into hours, minutes and seconds for printing.
 */
#include "stimulus/shared/TimeText.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// Digits only, at most 32 bits.
bool readField(const std::string& field, uint64_t& value) {
  // Ten digits keep the value below 10^10, so the 64-bit sum cannot overflow before the 32-bit
  // check.
  if (field.empty() || field.size() > 10) return false;
  value = 0;
  for (char c : field) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  return value <= UINT32_MAX;
}

}  // namespace

void FormatSeconds(std::string& text) {
  // A 32-bit strtoul: leading blanks, then digits, saturating.
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  uint64_t s = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    s = s * 10 + static_cast<uint64_t>(text[i] - '0');
    // Pinning the sum at 2^32 once it passes the limit stops further digits from overflowing the
    // 64-bit sum; the step below then lowers it to UINT32_MAX.
    if (s > UINT32_MAX) s = UINT32_MAX + uint64_t{1};
  }
  if (s > UINT32_MAX) s = UINT32_MAX;
  // Example: 3725 gives h 1, m 2 and sec 5, printed as 1:02:05; 90 prints as 1:30.
  unsigned long h = static_cast<unsigned long>(s / 3600);
  unsigned m = static_cast<unsigned>((s % 3600) / 60);
  unsigned sec = static_cast<unsigned>(s % 60);
  char buf[32];
  if (h > 0) std::snprintf(buf, sizeof buf, "%lu:%02u:%02u", h, m, sec);
  else if (m > 0) std::snprintf(buf, sizeof buf, "%u:%02u", m, sec);
  else std::snprintf(buf, sizeof buf, "%u", sec);
  text = buf;
}

bool ParseTimeText(std::string& text) {
  if (text.size() > 99) return false;
  if (text.empty()) {
    text = "0";
    return true;
  }
  std::vector<std::string> fields(1);
  for (char c : text) {
    // Each colon opens a new field, so "1:" ends in an empty field, which readField refuses.
    if (c == ':') fields.emplace_back();
    else fields.back() += c;
  }
  if (fields.size() > 3) return false;
  uint64_t total = 0;
  for (size_t i = 0; i < fields.size(); ++i) {
    uint64_t v = 0;
    if (!readField(fields[i], v)) return false;
    // Only the first field may exceed 59; its size is limited only by the 32-bit check on the
    // total.
    if (i > 0 && v > 59) return false;
    // Example: for 25:59:59 the total is (25*60+59)*60+59 = 93599.
    total = total * 60 + v;
  }
  if (total > UINT32_MAX) return false;
  text = std::to_string(total);
  return true;
}
