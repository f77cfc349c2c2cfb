// Map files are text with CR LF line ends whatever the platform, written under a
// temporary name and renamed, so a failure never leaves half a map.
#include "linker/src/LinkerDetail.h"
#include "platform/OutputFile.h"

std::string linker_detail::writeMapText(const std::string& name, const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  platform::OutputFile file;
  if (file.open(name) && file.write(out) && file.commit()) return "";
  return file.failureText("map file '" + name + "'");
}
