/*
 * Implements VARIANT lifetime and integer conversion. String variants own a task-allocated copy,
 * so clearing frees it and copying duplicates it.
 */
#include "platform/com/Variant.h"

#include <charconv>

#include "platform/com/TaskMemory.h"

void VariantInit(VARIANT* v) {
  v->vt = VT_EMPTY;
  v->lVal = 0;
}

HRESULT VariantClear(VARIANT* v) {
  if (!v) return E_POINTER;
  if (v->vt == VT_BSTR) CoTaskMemFree(v->bstrVal);
  VariantInit(v);
  return S_OK;
}

HRESULT VariantCopy(VARIANT* dest, const VARIANT* src) {
  if (!dest || !src) return E_POINTER;
  // Self-copy returns early. Otherwise clearing dest first would free the string that src still
  // points to.
  if (dest == src) return S_OK;
  VariantClear(dest);
  if (src->vt == VT_BSTR) {
    LPOLESTR copy = com::taskString(com::oleView(src->bstrVal));
    // On a failed duplicate, dest is left cleared as VT_EMPTY, not half copied.
    if (!copy) return E_OUTOFMEMORY;
    dest->vt = VT_BSTR;
    dest->bstrVal = copy;
    return S_OK;
  }
  *dest = *src;
  return S_OK;
}

namespace com {

VARIANT variantFromInt(int32_t value) {
  VARIANT v;
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

HRESULT variantToInt(const VARIANT& v, int32_t& out) {
  switch (v.vt) {
    case VT_I2: out = v.iVal; return S_OK;
    case VT_I4: out = v.lVal; return S_OK;
    case VT_INT: out = v.intVal; return S_OK;
    // A value above INT32_MAX wraps, so 0xFFFFFFFF reads back as -1.
    case VT_UI4: out = static_cast<int32_t>(v.ulVal); return S_OK;
    // Any nonzero boolean gives -1, the value of VARIANT_TRUE.
    case VT_BOOL: out = v.boolVal ? -1 : 0; return S_OK;
    case VT_BSTR: {
      std::string text = toUtf8(oleView(v.bstrVal));
      int32_t value = 0;
      auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
      // The whole string must be a decimal number. "42" gives 42, but "42x", " 42" and "" are
      // refused, and a value out of int32 range fails through ec.
      if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        return DISP_E_TYPEMISMATCH;
      out = value;
      return S_OK;
    }
    default: return DISP_E_TYPEMISMATCH;
  }
}

}  // namespace com
