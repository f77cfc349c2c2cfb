/*
 * Classifies begin and end texts by their form and swaps the unit word of cycle texts, keeping any
 * trailing plus.
 */
#include "stimulus/workbook/pages/ClockTexts.h"

namespace quillet {

TextKind KindOf(std::string_view text) {
  if (StartsWith(text, kPcPrefix)) return TextKind::Pc;
  if (EndsWith(text, " cyc") || EndsWith(text, " cyc+") || EndsWith(text, " ic") ||
      EndsWith(text, " ic+"))
    return TextKind::Cycle;
  if (EndsWith(text, "High") || EndsWith(text, "Low")) return TextKind::Pin;
  return TextKind::None;
}

std::string ReplaceUnit(const std::string& text, std::string_view from, std::string_view to) {
  if (KindOf(text) != TextKind::Cycle) return text;
  const bool plus = !text.empty() && text.back() == '+';
  std::string_view body(text);
  if (plus) body.remove_suffix(1);
  // E.g. "12 ic+" with `from` " ic" and `to` " cyc" gives "12 cyc+"; a cycle text ending in
  // another unit is returned unchanged.
  if (!EndsWith(body, from)) return text;
  body.remove_suffix(from.size());
  return std::string(body) + std::string(to) + (plus ? "+" : "");
}

}  // namespace quillet
