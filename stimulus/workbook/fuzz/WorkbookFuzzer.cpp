// Fuzz target of the workbook's readers: any bytes go through the header check,
// the format gating and the skipping of the old configuration section, and any
// text through the cell rules, without a fault.
#include <algorithm>
#include <cstdint>
#include <string>

#include "stimulus/workbook/SignalText.h"
#include "stimulus/workbook/WorkbookFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  platform::TextLineReader in(bytes);
  std::string format;
  if (quillet::ReadWorkbookHeader(in, "KM1044", format) == quillet::HeaderResult::Ok &&
      quillet::LayoutOfFormat(format) == quillet::SectionLayout::ConfigThenPages1To4)
    quillet::SkipConfigSection(in);

  std::string text = bytes.substr(0, 200);
  quillet::IsDecimalText(text);
  text = bytes.substr(0, 200);
  quillet::FormatHexDigits(text, size > 0 ? data[0] % 40 : 4);
  text = bytes.substr(0, 200);
  quillet::NormalizeKnownSfrValue(size > 1 ? 100 + data[1] % 3 : 0, size > 2 ? data[2] : 8, 1, text);
  std::string name = bytes.substr(0, 8), value = bytes.substr(std::min<size_t>(8, size), 40);
  quillet::PinToPortRegister(name, value);
  text = bytes.substr(0, 200);
  quillet::ClampHexText(text, 0x20, 0xFFF);
  quillet::ShortenCaptionPath(bytes);
  return 0;
}
