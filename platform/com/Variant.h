// VARIANT: the tagged value that passes through grid and automation calls.
// Only the types the components use: empty, 16/32-bit integers, booleans and
// strings. A string variant owns a task-allocated wide string; VariantClear
// frees it and VariantCopy duplicates it.
#pragma once

#include <cstdint>

#include "platform/com/HResult.h"
#include "platform/com/OleString.h"

using VARTYPE = uint16_t;
using VARIANT_BOOL = int16_t;
inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;

enum : VARTYPE {
  VT_EMPTY = 0,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_BSTR = 8,  // a task-allocated OLECHAR string here
  VT_BOOL = 11,
  VT_UI4 = 19,
  VT_INT = 22,
};

struct VARIANT {
  VARTYPE vt = VT_EMPTY;
  union {
    int16_t iVal;
    int32_t lVal;
    uint32_t ulVal;
    int32_t intVal;
    VARIANT_BOOL boolVal;
    LPOLESTR bstrVal;
  };
  VARIANT() : lVal(0) {}
};

void VariantInit(VARIANT* v);
HRESULT VariantClear(VARIANT* v);
// Clears `dest`, then copies `src` into it (a string is duplicated).
HRESULT VariantCopy(VARIANT* dest, const VARIANT* src);

namespace com {
VARIANT variantFromInt(int32_t value);
// The integer value of an integer or boolean variant, or of a string holding a
// decimal number; DISP_E_TYPEMISMATCH otherwise.
HRESULT variantToInt(const VARIANT& v, int32_t& out);
}  // namespace com
