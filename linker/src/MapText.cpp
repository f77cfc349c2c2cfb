// Map files are text with CR LF line ends whatever the platform, written under a
// temporary name and renamed, so a failure never leaves half a map.
#include <cstring>

#include "linker/src/LinkerDetail.h"
#include "platform/OutputFile.h"

void linker_detail::appendRight(std::string& out, std::string_view text, size_t width) {
  if (text.size() < width) out.append(width - text.size(), ' ');
  out.append(text);
}

void linker_detail::appendLeft(std::string& out, std::string_view text, size_t width) {
  out.append(text);
  if (text.size() < width) out.append(width - text.size(), ' ');
}

void linker_detail::appendHex(std::string& out, uint32_t value, int bytes) {
  static const char kDigits[] = "0123456789abcdef";
  char text[10] = {'0', 'x'};
  const int digits = 2 * bytes;
  for (int i = 0; i < digits; ++i) text[2 + i] = kDigits[(value >> (4 * (digits - 1 - i))) & 0xF];
  out.append(text, static_cast<size_t>(2 + digits));
}

std::string linker_detail::writeMapText(const std::string& name, const std::string& text) {
  platform::OutputFile file;
  if (!file.open(name)) return file.failureText("map file '" + name + "'");
  // The text goes out in pieces through one small buffer, each "\n" with its
  // "\r": a converted copy of the whole map was a second map's worth of fresh pages.
  file.setUnbuffered();
  constexpr size_t kPiece = 32 * 1024;
  char piece[kPiece + 2];
  size_t used = 0;
  bool written = true;
  const char* pos = text.data();
  const char* const end = pos + text.size();
  while (pos < end && written) {
    // Whole lines are copied at a time, as far as the piece holds them.
    size_t room = kPiece - used;
    size_t rest = static_cast<size_t>(end - pos);
    size_t span = rest < room ? rest : room;
    const char* nl = static_cast<const char*>(std::memchr(pos, '\n', span));
    size_t n = nl ? static_cast<size_t>(nl - pos) : span;
    std::memcpy(piece + used, pos, n);
    used += n;
    pos += n;
    if (nl) {
      piece[used++] = '\r';
      piece[used++] = '\n';
      ++pos;
    }
    if (used >= kPiece) {
      written = file.write(piece, used);
      used = 0;
    }
  }
  if (written && used != 0) written = file.write(piece, used);
  if (written && file.commit()) return "";
  return file.failureText("map file '" + name + "'");
}
