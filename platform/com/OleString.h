// Wide strings of the component interfaces. OLECHAR is a UTF-16 unit (char16_t;
// wchar_t is 32 bits here). Conversions are explicit; UTF-8 stands in for the
// "ANSI" code page wherever the components convert between narrow and wide.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/com/HResult.h"

using OLECHAR = char16_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;

namespace com {

// UTF-8 to UTF-16; a malformed sequence becomes U+FFFD.
std::u16string toUtf16(std::string_view utf8);
// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string toUtf8(std::u16string_view utf16);
// The same, appended to `out`.
void appendUtf8(std::string& out, std::u16string_view utf16);

// Length of a terminated wide string (0 for nullptr).
size_t oleLength(LPCOLESTR s);
// View of a terminated wide string (empty for nullptr).
inline std::u16string_view oleView(LPCOLESTR s) { return {s ? s : u"", oleLength(s)}; }

// A terminated copy from the task allocator, for out-parameters; the receiver
// frees it with CoTaskMemFree. nullptr when memory runs out.
LPOLESTR taskString(std::u16string_view text);
LPOLESTR taskStringFromUtf8(std::string_view utf8);

// Copies `*out` into `text`, frees it with CoTaskMemFree and clears it: the
// caller's half of the out-parameter contract.
std::u16string takeTaskString(LPOLESTR& out);

}  // namespace com
