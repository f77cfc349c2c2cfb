/*
 * Turns cell values into SCL literals by the field type the signal services report, and tidies
 * time amounts. FormatSfrLiteral may rename the signal, so callers must use the name it hands back
 * in the assignment.
 */
#include "stimulus/workbook/pages/SignalLiteral.h"

#include <cstdint>

#include "stimulus/shared/Scl.h"
#include "stimulus/workbook/SignalServices.h"
#include "stimulus/workbook/SignalText.h"

namespace quillet {

namespace {
// Field types of GetSfrFieldType.
constexpr uint32_t kTypePin = 7;
constexpr uint32_t kTypeBit = 100;
constexpr uint32_t kTypeBitField = 101;
}  // namespace

// Example: for a bit field of width 3 and value 11, the text is padded with sixteen leading zeros,
// and its last three characters give 011. A width above the padded length takes the whole text. A
// pin or bit is '0' only when the value starts with 0, so an empty value gives '1'.
bool FormatSfrLiteral(SignalServices& signals, std::string& name, const std::string& value,
                      std::string& literal) {
  std::string text = Trim(value);
  SignalServices::PinToPortRegister(name, text);
  uint32_t type = 0, width = 0;
  if (!signals.GetSfrFieldType(name, type, width)) {
    literal = text;
    return false;
  }
  if (type == kTypePin || type == kTypeBit) {
    literal = scl::SclBitLiteral(!text.empty() && text[0] == '0' ? '0' : '1');
  } else if (type == kTypeBitField) {
    const std::string bits = "0000000000000000" + text;
    const size_t w = width < bits.size() ? width : bits.size();
    literal = scl::SclFieldLiteral(std::string_view(bits).substr(bits.size() - w));
  } else {
    literal = scl::SclRegisterLiteral(text.empty() ? "0" : text);
  }
  return true;
}

bool IsBinarySignal(SignalServices& signals, const std::string& name, bool* known) {
  uint32_t type = 0, width = 0;
  const bool found = signals.GetSfrFieldType(name, type, width);
  if (known) *known = found;
  return found && (type == kTypePin || type == kTypeBit || type == kTypeBitField);
}

// In decimal mode, only a text left empty after IsDecimalText takes the fallback. With atLeastOne,
// the last step turns 0 into 1 in either mode.
void NormalizeAmount(const SignalServices& signals, std::string& text, bool hms, bool atLeastOne) {
  const char* fallback = atLeastOne ? "1" : "0";
  if (hms) {
    if (!signals.NormalizeTimeText(text)) text = fallback;
  } else {
    SignalServices::IsDecimalText(text);
    if (text.empty()) text = fallback;
  }
  if (atLeastOne && text == "0") text = "1";
}

}  // namespace quillet
