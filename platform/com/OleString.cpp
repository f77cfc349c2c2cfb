/*
 * Converts between UTF-8 and the UTF-16 OLECHAR strings, and copies wide strings into and out of
 * task-allocator memory. Decoding reads one UTF-8 sequence at a time into a code point and
 * re-encodes it as one or two UTF-16 units. Encoding pairs surrogates back into code points before
 * writing UTF-8. Malformed input becomes U+FFFD rather than an error. taskString and
 * takeTaskString are the two halves of the out-parameter contract.
 */
#include "platform/com/OleString.h"

#include <cstring>

#include "platform/com/TaskMemory.h"

namespace com {

namespace {
constexpr char32_t kReplacement = 0xFFFD;

// Expects a code point no larger than 0x10FFFF, which decodeUtf8 guarantees; U+1F600 becomes
// 0xF600 after the subtraction, giving 0xD800+0x3D = 0xD83D and 0xDC00+0x200 = 0xDE00.
void appendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

// Example: U+00E9 is below 0x800, so it becomes 0xC0|3 = 0xC3 followed by 0x80|0x29 = 0xA9.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Decodes one UTF-8 sequence at `i` (advancing it); overlong forms, surrogates
// and truncated sequences give the replacement character.
char32_t decodeUtf8(std::string_view s, size_t& i) {
  unsigned char lead = static_cast<unsigned char>(s[i++]);
  if (lead < 0x80) return lead;
  int extra;
  char32_t cp;
  char32_t minimum;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, cp = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, cp = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, cp = lead & 0x07, minimum = 0x10000;
  } else {
    // A continuation byte or a byte of 0xF8 and above cannot start a sequence; it has already been
    // consumed, so decoding resumes at the next byte.
    return kReplacement;
  }
  for (int k = 0; k < extra; ++k) {
    // A byte that is not a continuation is left unconsumed, so it is decoded again as the lead of
    // the next sequence.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return kReplacement;
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  // Example: C0 80 accumulates to 0, below the two-byte minimum of 0x80, so this overlong form is
  // rejected.
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
  return cp;
}
}  // namespace

std::u16string toUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  // Each decodeUtf8 call consumes at least one byte, so the loop always ends; the reserve holds
  // because no sequence yields more UTF-16 units than it has bytes.
  for (size_t i = 0; i < utf8.size();) appendUtf16(out, decodeUtf8(utf8, i));
  return out;
}

std::string toUtf8(std::u16string_view utf16) {
  std::string out;
  appendUtf8(out, utf16);
  return out;
}

void appendUtf8(std::string& out, std::u16string_view utf16) {
  for (size_t i = 0; i < utf16.size(); ++i) {
    char32_t u = utf16[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and the low unit is
      // skipped.
      u = 0x10000 + ((u - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      u = kReplacement;
    }
    appendUtf8(out, u);
  }
}

size_t oleLength(LPCOLESTR s) {
  size_t n = 0;
  if (s)
    while (s[n]) ++n;
  return n;
}

LPOLESTR taskString(std::u16string_view text) {
  // One extra unit is allocated for the terminating zero written below.
  auto* p = static_cast<LPOLESTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(OLECHAR)));
  if (!p) return nullptr;
  // The copy is skipped for empty text, so an empty view's data pointer is never handed to memcpy.
  if (!text.empty()) std::memcpy(p, text.data(), text.size() * sizeof(OLECHAR));
  p[text.size()] = 0;
  return p;
}

LPOLESTR taskStringFromUtf8(std::string_view utf8) { return taskString(toUtf16(utf8)); }

std::u16string takeTaskString(LPOLESTR& out) {
  std::u16string text(oleView(out));
  CoTaskMemFree(out);
  // Clearing the caller's pointer keeps it from being used or freed again after this call.
  out = nullptr;
  return text;
}

}  // namespace com
