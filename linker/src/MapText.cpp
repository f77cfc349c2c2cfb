// Map files are text with CR LF line ends whatever the platform, written under a
// temporary name and renamed, so a failure never leaves half a map.
#include <cstring>
#include <string>

#include "linker/src/Linker.h"
#include "linker/src/LinkerDetail.h"

void linker_detail::RowText::flush() {
  fOut.append(fBuf, fUsed);
  fUsed = 0;
}

linker_detail::MapWriter::MapWriter(const std::string& name) : fName(name) {
  fOk = fFile.open(name, kMapKind);
  // Each piece goes out in one write.
  if (fOk) fFile.setUnbuffered();
  fText.reserve(kPiece + 4096);
  fConverted.reserve(2 * (kPiece + 4096));
}

void linker_detail::MapWriter::flush() {
  if (fOk) {
    // Whole lines are copied at a time; each "\n" gets its "\r".
    fConverted.clear();
    const char* pos = fText.data();
    const char* const end = pos + fText.size();
    while (pos < end) {
      const char* nl = static_cast<const char*>(std::memchr(pos, '\n', static_cast<size_t>(end - pos)));
      if (!nl) {
        fConverted.append(pos, end);
        break;
      }
      fConverted.append(pos, nl);
      fConverted.append("\r\n", 2);
      pos = nl + 1;
    }
    fOk = fFile.write(fConverted);
  }
  fText.clear();
}

std::string linker_detail::MapWriter::finish() {
  flush();
  if (fOk && fFile.commit()) return "";
  return fFile.failureText("map file '" + fName + "'");
}
