/*
 * Returns the borrowed text in its own form, or a converted copy that is made once and kept until
 * release. A null borrowed text gives null in both forms.
 */
#include "stimulus/shared/LazyConvString.h"

LPCOLESTR LazyConvString::wide() {
  if (fIsWide) return fWide;
  if (!fNarrow) return nullptr;
  if (!fWideCopy) fWideCopy = com::toUtf16(fNarrow);
  return fWideCopy->c_str();
}

const char* LazyConvString::narrow() {
  if (!fIsWide) return fNarrow;
  if (!fWide) return nullptr;
  if (!fNarrowCopy) fNarrowCopy = com::toUtf8(com::oleView(fWide));
  return fNarrowCopy->c_str();
}

void LazyConvString::release() {
  fWideCopy.reset();
  fNarrowCopy.reset();
}
