// Fuzz target of the HTML-to-text converter: any bytes convert without a fault,
// and the text stays within three bytes per input byte.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "docviewer/HtmlText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view html(reinterpret_cast<const char*>(data), size);
  std::string text = docviewer::HtmlToText(html);
  if (text.size() > 3 * size) {
    std::fprintf(stderr, "HtmlToText: %zu bytes of text from %zu bytes\n", text.size(), size);
    std::abort();
  }
  return 0;
}
