#include "stimulus/host/SignalTable.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string_view>

#include "DivuzuroVizeZoveda/mgprocList.h"
#include "platform/Path.h"
#include "platform/Text.h"
#include "platform/TextWriter.h"

namespace stimhost {

namespace {

// A register of a family's systematic set: its address (bank in the high bits
// for the banked cores) and its bit fields as "NAME:WIDTH" items.
struct RegisterTemplate {
  const char* name;
  uint32_t address;
  const char* fields;
};

constexpr RegisterTemplate kBase12Small[] = {
    {"INDF", 0x00, ""},          {"TMR0", 0x01, ""},
    {"PCL", 0x02, ""},           {"STATUS", 0x03, "C:1 DC:1 Z:1 PD:1 TO:1"},
    {"FSR", 0x04, ""},           {"OSCCAL", 0x05, ""},
    {"GPIO", 0x06, "GP:6"},
};
constexpr RegisterTemplate kBase12[] = {
    {"INDF", 0x00, ""},          {"TMR0", 0x01, ""},
    {"PCL", 0x02, ""},           {"STATUS", 0x03, "C:1 DC:1 Z:1 PD:1 TO:1"},
    {"FSR", 0x04, ""},           {"PORTA", 0x05, "RA:4"},
    {"PORTB", 0x06, "RB:8"},     {"PORTC", 0x07, "RC:8"},
};
constexpr RegisterTemplate kMid14[] = {
    {"INDF", 0x00, ""},
    {"TMR0", 0x01, ""},
    {"PCL", 0x02, ""},
    {"STATUS", 0x03, "C:1 DC:1 Z:1 PD:1 TO:1 RP:2 IRP:1"},
    {"FSR", 0x04, ""},
    {"PORTA", 0x05, "RA:6"},
    {"PORTB", 0x06, "RB:8"},
    {"PORTC", 0x07, "RC:8"},
    {"PCLATH", 0x0A, ""},
    {"INTCON", 0x0B, "RBIF:1 INTF:1 T0IF:1 RBIE:1 INTE:1 T0IE:1 PEIE:1 GIE:1"},
    {"PIR1", 0x0C, "TMR1IF:1 TXIF:1 RCIF:1"},
    {"TMR1L", 0x0E, ""},
    {"TMR1H", 0x0F, ""},
    {"T1CON", 0x10, "TMR1ON:1 TMR1CS:1 T1CKPS:2"},
    {"RCSTA", 0x18, "RX9D:1 OERR:1 FERR:1 CREN:1 SPEN:1"},
    {"TXREG", 0x19, ""},
    {"RCREG", 0x1A, ""},
    {"OPTION_REG", 0x81, "PS:3 PSA:1 T0SE:1 T0CS:1 INTEDG:1 RBPU:1"},
    {"TRISA", 0x85, "TRISA:6"},
    {"TRISB", 0x86, "TRISB:8"},
    {"TRISC", 0x87, "TRISC:8"},
    {"PIE1", 0x8C, "TMR1IE:1 TXIE:1 RCIE:1"},
    {"PCON", 0x8E, ""},
    {"TXSTA", 0x98, "TX9D:1 TRMT:1 BRGH:1 SYNC:1 TXEN:1"},
    {"SPBRG", 0x99, ""},
};
constexpr RegisterTemplate kHigh16[] = {
    {"INDF0", 0x00, ""},      {"FSR0", 0x01, ""},
    {"PCL", 0x02, ""},        {"PCLATH", 0x03, ""},
    {"ALUSTA", 0x04, "C:1 DC:1 Z:1 OV:1"},
    {"T0STA", 0x05, ""},      {"CPUSTA", 0x06, "BOR:1 POR:1 PD:1 TO:1 GLINTD:1"},
    {"INTSTA", 0x07, "INTE:1 T0IE:1 PEIE:1 INTF:1 T0IF:1 PEIF:1"},
    {"INDF1", 0x08, ""},      {"FSR1", 0x09, ""},
    {"WREG", 0x0A, ""},       {"TMR0L", 0x0B, ""},
    {"TMR0H", 0x0C, ""},      {"TBLPTRL", 0x0D, ""},
    {"TBLPTRH", 0x0E, ""},    {"BSR", 0x0F, ""},
    {"PORTA", 0x10, "RA:6"},  {"TRISB", 0x11, "TRISB:8"},
    {"PORTB", 0x12, "RB:8"},  {"RCSTA", 0x13, "OERR:1 FERR:1 CREN:1 SPEN:1"},
    {"RCREG", 0x14, ""},      {"TXSTA", 0x15, "TRMT:1 SYNC:1 TXEN:1"},
    {"TXREG", 0x16, ""},      {"SPBRG", 0x17, ""},
    {"TRISC", 0x110, "TRISC:8"}, {"PORTC", 0x111, "RC:8"},
};
constexpr RegisterTemplate kEnh16[] = {
    {"PORTA", 0xF80, "RA:7"},   {"PORTB", 0xF81, "RB:8"},
    {"PORTC", 0xF82, "RC:8"},   {"LATA", 0xF89, "LATA:7"},
    {"LATB", 0xF8A, "LATB:8"},  {"LATC", 0xF8B, "LATC:8"},
    {"TRISA", 0xF92, "TRISA:7"}, {"TRISB", 0xF93, "TRISB:8"},
    {"TRISC", 0xF94, "TRISC:8"},
    {"PIE1", 0xF9D, "TMR1IE:1 TXIE:1 RCIE:1"},
    {"PIR1", 0xF9E, "TMR1IF:1 TXIF:1 RCIF:1"},
    {"RCSTA", 0xFAB, "RX9D:1 OERR:1 FERR:1 CREN:1 SPEN:1"},
    {"TXSTA", 0xFAC, "TX9D:1 TRMT:1 BRGH:1 SYNC:1 TXEN:1"},
    {"TXREG", 0xFAD, ""},       {"RCREG", 0xFAE, ""},
    {"SPBRG", 0xFAF, ""},
    {"T1CON", 0xFCD, "TMR1ON:1 TMR1CS:1 T1CKPS:2"},
    {"TMR1L", 0xFCE, ""},       {"TMR1H", 0xFCF, ""},
    {"STATUS", 0xFD8, "C:1 DC:1 Z:1 OV:1 N:1"},
    {"WREG", 0xFE8, ""},        {"FSR0L", 0xFE9, ""},
    {"FSR0H", 0xFEA, ""},       {"INDF0", 0xFEF, ""},
    {"INTCON", 0xFF2, "RBIF:1 INT0IF:1 TMR0IF:1 RBIE:1 INT0IE:1 TMR0IE:1 PEIE:1 GIE:1"},
    {"PCL", 0xFF9, ""},         {"PCLATH", 0xFFA, ""},
};

// Pins of a port follow from the width of its "R?" or "GP" field.
void addPortPins(std::vector<Signal>& pins, const std::string& field, uint32_t width) {
  for (uint32_t bit = 0; bit < width; ++bit) {
    Signal pin;
    pin.name = field + std::to_string(bit);
    pin.cls = Signal::Class::Pin;
    pins.push_back(pin);
  }
}

// Space, and \t \n \v \f \r, which lie together below it.
constexpr bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// What a character is to the signals file's reader: one look-up per
// character, as the file is read at every start.
enum CharClass : uint8_t { kWordChar, kBlankChar, kLineEnd, kCommentStart };
constexpr std::array<uint8_t, 256> kCharClasses = [] {
  std::array<uint8_t, 256> classes{};
  for (int c = 0; c < 256; ++c)
    if (isBlank(static_cast<char>(c))) classes[static_cast<size_t>(c)] = kBlankChar;
  classes['\n'] = kLineEnd;
  classes['#'] = kCommentStart;
  return classes;
}();
CharClass classOf(char c) { return static_cast<CharClass>(kCharClasses[static_cast<unsigned char>(c)]); }

// The word at `p` or after its blanks, up to a blank, a line end or a "#",
// with `p` moved past it; empty at a line end, a "#" or the end, where `p`
// stays. The one word rule of the file and of the rows made from templates.
std::string_view nextWord(const char*& p, const char* end) {
  while (p != end && classOf(*p) == kBlankChar) ++p;
  const char* start = p;
  while (p != end && classOf(*p) == kWordChar) ++p;
  return {start, static_cast<size_t>(p - start)};
}

// The lines of `text` that hold a word: the entries of a table read from it
// (any other line fails the read). Held in one reservation, the entries take
// no room for blank lines, and no growth moves them.
size_t wordLines(const std::string& text) {
  size_t count = 0;
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p != end) {
    if (!nextWord(p, end).empty()) ++count;
    const void* newline = std::memchr(p, '\n', static_cast<size_t>(end - p));
    p = newline ? static_cast<const char*>(newline) + 1 : end;
  }
  return count;
}

// A number already checked to hold only digits of its base.
uint32_t digitsValue(std::string_view digits, int base) {
  uint32_t value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  return value;
}

template <size_t N>
SignalTable fromTemplates(const RegisterTemplate (&set)[N], uint32_t bankSize, int32_t sfrLimit,
                          uint32_t banks) {
  std::string text;
  std::vector<Signal> pins;
  for (const auto& reg : set) {
    // A banked core holds a register only where its bank exists and its offset
    // lies in the special-register area of the device; a generic row of a whole
    // family (no banks, no register area) takes the family's full set.
    if (bankSize != 0 && banks != 0 && reg.address / bankSize >= banks) continue;
    if (bankSize != 0 && sfrLimit >= 0 && static_cast<int32_t>(reg.address % bankSize) > sfrLimit)
      continue;
    char hex[16];
    auto end = std::to_chars(hex, hex + sizeof hex, reg.address, 16).ptr;
    text.append("register ").append(reg.name).append(" 0x").append(hex, end).append("\n");
    const std::string_view regName = reg.name;
    const bool port = regName.rfind("PORT", 0) == 0 || regName == "GPIO";
    const std::string_view fields = reg.fields;
    const char* at = fields.data();
    for (std::string_view item; !(item = nextWord(at, fields.data() + fields.size())).empty();) {
      auto colon = item.find(':');
      std::string name(item.substr(0, colon));
      uint32_t width = digitsValue(item.substr(colon + 1), 10);
      text.append("field ").append(name).append(" ").append(std::to_string(width)).append("\n");
      if (port) addPortPins(pins, name, width);
    }
  }
  for (const auto& pin : pins) text.append("pin ").append(pin.name).append("\n");
  SignalTable table;
  std::string error;
  table.parse(text, error);  // our own text: always well formed
  return table;
}

// Letters and digits of ASCII, '_' and '.', whatever the locale.
bool isName(std::string_view s) {
  if (s.empty() || s.size() > 255) return false;
  for (char c : s)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.'))
      return false;
  return true;
}

}  // namespace

bool SignalTable::parse(const std::string& text, std::string& error) {
  std::vector<Signal> signals;
  int number = 0;
  size_t lastRegister = std::string::npos;  // index into signals
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(number) + ": " + why;
    return false;
  };
  auto isNumber = [](std::string_view v) {
    return !v.empty() && v.size() <= 2 && v.find_first_not_of("0123456789") == std::string_view::npos;
  };
  signals.reserve(wordLines(text));
  // One pass over the text: each line's words, up to a "#", are read in place.
  // No entry has more than four words; a fifth is only counted.
  const char* p = text.data();
  const char* const end = p + text.size();
  std::string_view w[5];
  while (p != end) {
    ++number;
    size_t count = 0;
    for (std::string_view word; !(word = nextWord(p, end)).empty(); ++count)
      if (count < std::size(w)) w[count] = word;
    // The rest of the line (a comment) is skipped whole.
    if (p != end && *p != '\n') {
      const void* newline = std::memchr(p, '\n', static_cast<size_t>(end - p));
      p = newline ? static_cast<const char*>(newline) : end;
    }
    if (p != end) ++p;
    if (count == 0) continue;
    const std::string_view kind = w[0];
    if (kind == "pin") {
      if (count != 2 || !isName(w[1])) return fail("expected: pin NAME");
      Signal& s = signals.emplace_back();
      s.name = w[1];
      s.cls = Signal::Class::Pin;
    } else if (kind == "register") {
      if (count < 3 || count > 4 || !isName(w[1]))
        return fail("expected: register NAME ADDRESS [WIDTH]");
      const std::string_view a = w[2];
      if (a.size() < 3 || a.size() > 10 || a[0] != '0' || (a[1] != 'x' && a[1] != 'X') ||
          a.find_first_not_of("0123456789abcdefABCDEF", 2) != std::string_view::npos)
        return fail("the address must be hexadecimal with 0x: " + platform::quotedForMessage(a));
      uint32_t width = 8;
      if (count == 4) {
        if (!isNumber(w[3])) return fail("the width must be a number of bits from 1 to 32");
        width = digitsValue(w[3], 10);
        if (width < 1 || width > 32) return fail("the width must be a number of bits from 1 to 32");
      }
      lastRegister = signals.size();
      Signal& s = signals.emplace_back();
      s.address = digitsValue(a.substr(2), 16);
      s.width = width;
      s.name = w[1];
      s.cls = Signal::Class::Register;
    } else if (kind == "field") {
      if (count != 3 || !isName(w[1])) return fail("expected: field NAME WIDTH");
      if (lastRegister == std::string::npos) return fail("a field must follow its register");
      if (!isNumber(w[2])) return fail("the width must be a number of bits from 1 to 32");
      const uint32_t width = digitsValue(w[2], 10);
      if (width < 1 || width > signals[lastRegister].width)
        return fail("a field is at least 1 bit and at most as wide as its register");
      Signal& s = signals.emplace_back();
      s.width = width;
      s.name = w[1];
      s.cls = Signal::Class::Field;
      s.parent = signals[lastRegister].name;
    } else {
      return fail("unknown entry " + platform::quotedForMessage(kind));
    }
  }
  cSignals = std::move(signals);
  error.clear();
  return true;
}

bool SignalTable::load(const std::string& path, std::string& error) {
  std::string body;
  if (!platform::readTextFile(path, body)) {
    error = "cannot open " + path;
    return false;
  }
  if (body.find('\r') != std::string::npos) body.erase(std::remove(body.begin(), body.end(), '\r'), body.end());
  if (!parse(body, error)) {
    error = path + ": " + error;
    return false;
  }
  // An emptied or cut-down file would take every name away without a word.
  if (cSignals.empty()) {
    error = path + ": holds no signal (pin, register or field)";
    return false;
  }
  return true;
}

SignalTable SignalTable::forDevice(const DeviceListRow& row) {
  const uint32_t banks = row.banks;
  switch (row.coreType) {
    case 1:
      return row.sfrLimit >= 0 && row.sfrLimit <= 6 ? fromTemplates(kBase12Small, 0x20, row.sfrLimit, banks)
                               : fromTemplates(kBase12, 0x20, row.sfrLimit, banks);
    case 2:
      return fromTemplates(kMid14, 0x80, row.sfrLimit, banks);
    case 3:
    case 4:
      return fromTemplates(kHigh16, 0x100, 0xFF, banks);
    case 7:
      return fromTemplates(kEnh16, 0, 0, banks);
    default:
      return SignalTable();  // the data EEPROMs have no registers or pins
  }
}

std::string SignalTable::format(const std::string& headerComment) const {
  platform::TextWriter out;
  // Every line of the comment, the last one whether or not a line end closes it.
  for (size_t start = 0; start < headerComment.size();) {
    const size_t end = std::min(headerComment.find('\n', start), headerComment.size());
    out << "# " << std::string_view(headerComment).substr(start, end - start) << "\n";
    start = end + 1;
  }
  for (const auto& s : cSignals) {
    switch (s.cls) {
      case Signal::Class::Pin:
        out << "pin " << s.name << "\n";
        break;
      case Signal::Class::Register: {
        char address[16];
        std::snprintf(address, sizeof address, "%X", unsigned(s.address));
        out << "register " << s.name << " 0x" << address;
        if (s.width != 8) out << " " << s.width;
        out << "\n";
        break;
      }
      case Signal::Class::Field:
        out << "field " << s.name << " " << s.width << "\n";
        break;
    }
  }
  return out.take();
}

bool SignalTable::namesOfKind(int kind, std::vector<const Signal*>& out) const {
  out.clear();
  auto pick = [&](auto keep) {
    for (const auto& s : cSignals)
      if (keep(s)) out.push_back(&s);
    return true;
  };
  switch (kind) {
    case 0: case 1: case 2: case 3: case 5: case 6: case 15: case 17:
      return pick([](const Signal& s) { return s.cls == Signal::Class::Register; });
    case 4:
      return pick([](const Signal& s) {
        return s.cls == Signal::Class::Register && s.name.rfind("RCREG", 0) == 0;
      });
    case 7: case 8: case 9:
      return pick([](const Signal& s) { return s.cls == Signal::Class::Pin; });
    case 11:
      return pick([](const Signal& s) { return s.cls == Signal::Class::Field; });
    case 13:
      return pick([](const Signal& s) { return s.cls == Signal::Class::Field && s.width == 1; });
    default:
      return false;
  }
}

const Signal* SignalTable::findRegister(const std::string& name) const {
  for (const auto& s : cSignals)
    if (s.cls == Signal::Class::Register && s.name == name) return &s;
  return nullptr;
}

bool SignalTable::fieldType(const std::string& name, uint32_t& type, uint32_t& width) const {
  std::string reg, field = name;
  if (auto dot = name.find('.'); dot != std::string::npos) {
    reg = name.substr(0, dot);
    field = name.substr(dot + 1);
  } else if (const Signal* r = findRegister(name)) {
    type = 1;
    width = r->width;
    return true;
  }
  for (const auto& s : cSignals) {
    if (s.cls != Signal::Class::Field || s.name != field) continue;
    if (!reg.empty() && s.parent != reg) continue;
    type = s.width == 1 ? 100 : 101;
    width = s.width;
    return true;
  }
  return false;
}

std::optional<std::string> SignalTable::registerAt(uint32_t address) const {
  for (const auto& s : cSignals)
    if (s.cls == Signal::Class::Register && s.address == address) return s.name;
  return std::nullopt;
}

std::optional<uint32_t> SignalTable::lowestRegister() const {
  std::optional<uint32_t> low;
  for (const auto& s : cSignals)
    if (s.cls == Signal::Class::Register && (!low || s.address < *low)) low = s.address;
  return low;
}

std::optional<uint32_t> SignalTable::highestRegister() const {
  std::optional<uint32_t> high;
  for (const auto& s : cSignals)
    if (s.cls == Signal::Class::Register && (!high || s.address > *high)) high = s.address;
  return high;
}

bool isSclReservedWord(const std::string& token) {
  static const char* const kWords[] = {
      "ACCESSIN", "ACCESSOUT", "AND", "BEGIN", "BINARY_MODE", "BOOLEAN", "CONFIGURATION",
      "CYCLE", "DEC_MODE", "ELSE", "ELSIF", "END", "ENDFILE", "EXIT", "FALSE", "FILE_CLOSE",
      "FILE_OPEN", "FILE_OPEN_STATUS", "FOR", "FORMATTED_MODE", "HEX_MODE", "IC", "IF",
      "INTEGER", "IS", "LABEL", "LINE", "LOOP", "MATCH", "MS", "NOT", "NS", "OR",
      "PACKETIN", "PROCESS", "RANDOM_TIME", "READ", "READLINE", "REPORT", "SEC", "SHARED",
      "STRING", "TESTBENCH", "TEXT", "THEN", "TIME", "TRIGGERIN", "TRIGGERIN_GPR",
      "TRIGGEROUT", "TRIGGEROUT_GPR", "TRUE", "UNTIL", "US", "VARIABLE", "WAIT", "WHEN",
      "WHILE",
  };
  const std::string u = platform::upperCase(token);
  for (const char* w : kWords)
    if (u == w) return true;
  return false;
}

}  // namespace stimhost
