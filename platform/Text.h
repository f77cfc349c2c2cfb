// Letter case: the few text rules every tool needs, written once.
//
// One folding for every caller (names inside file formats and tables, file
// names, device names, what a user types): 'a'..'z' and 'A'..'Z' change case,
// every other byte is left as it is, whatever the locale. constexpr: tables
// are folded while compiling, and the assembler asks for every character it
// reads. And quotedForMessage, the one way a message shows text read from
// outside (printableMessage makes a whole message safe for a terminal).
// All inline: the shared window libraries use them without linking the
// platform library.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

constexpr char upperChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char lowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The same letter, ignoring case.
constexpr bool sameLetter(char a, char b) { return lowerChar(a) == lowerChar(b); }

// `text` with `fold` applied to each byte.
template <class Fold>
std::string foldEach(std::string text, Fold fold) {
  for (char& c : text) c = fold(c);
  return text;
}

inline std::string lowerCase(std::string text) { return foldEach(std::move(text), lowerChar); }
inline std::string upperCase(std::string text) { return foldEach(std::move(text), upperChar); }

constexpr bool equalIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), sameLetter);
}

// `text` begins with `prefix`, ignoring case.
constexpr bool startsIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), sameLetter);
}

// The order of the lower-cased texts, byte by byte as unsigned values (a prefix first).
constexpr bool lessIgnoringCase(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(lowerChar(x)) < static_cast<unsigned char>(lowerChar(y));
  });
}

// Appends byte `c` of a text read from outside as a message shows it: a
// control character, and with `asciiOnly` any byte past ASCII, as \xNN.
inline void appendShown(std::string& out, char c, bool asciiOnly) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const auto byte = static_cast<unsigned char>(c);
  if (byte >= 0x20 && byte != 0x7F && (byte < 0x80 || !asciiOnly)) {
    out += c;
    return;
  }
  out += {'\\', 'x', kDigits[byte >> 4], kDigits[byte & 0xF]};
}

// `text` between double quotes for a message: what a file held is shown, never
// sent to the terminal as it is. Bytes outside printable ASCII are written
// \xNN, a quote or a backslash with a backslash before it; past `most`
// characters the text is cut and "..." follows it.
inline std::string quotedForMessage(std::string_view text, size_t most = 48) {
  std::string out = "\"", one;
  for (char c : text) {
    one.clear();
    if (c == '"' || c == '\\') one += '\\';
    appendShown(one, c, true);
    if (out.size() - 1 + one.size() > most) return out + "\"...";
    out += one;
  }
  return out + "\"";
}

// A whole message that may hold text read from outside (a file name a list
// gave), for a terminal: its lines and tabs kept, other control characters
// written \xNN.
inline std::string printableMessage(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\n' || c == '\t') out += c;
    else appendShown(out, c, false);
  }
  return out;
}

}  // namespace platform
