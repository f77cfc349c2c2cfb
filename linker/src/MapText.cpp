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
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  // Whole lines are copied at a time; each "\n" gets its "\r".
  const char* pos = text.data();
  const char* const end = pos + text.size();
  while (pos < end) {
    const char* nl = static_cast<const char*>(std::memchr(pos, '\n', static_cast<size_t>(end - pos)));
    if (!nl) {
      out.append(pos, end);
      break;
    }
    out.append(pos, nl);
    out.append("\r\n", 2);
    pos = nl + 1;
  }
  platform::OutputFile file;
  if (file.open(name) && file.write(out) && file.commit()) return "";
  return file.failureText("map file '" + name + "'");
}
