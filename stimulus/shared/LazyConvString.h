// A text borrowed in one form (narrow or wide) that hands out the other form on
// request: the converted copy is made on first use and owned by the holder.
// Narrow texts are UTF-8 (the stand-in for the "ANSI" code page).
#pragma once

#include <optional>
#include <string>

#include "platform/com/OleString.h"

class LazyConvString {
 public:
  explicit LazyConvString(const char* narrowText) : fNarrow(narrowText), fIsWide(false) {}
  explicit LazyConvString(LPCOLESTR wideText) : fWide(wideText), fIsWide(true) {}

  // The borrowed text when it is wide, else the converted copy (terminated).
  LPCOLESTR wide();
  // The borrowed text when it is narrow, else the converted copy (terminated).
  const char* narrow();
  // Frees the converted copy; the borrowed text is untouched.
  void release();

 private:
  const char* fNarrow = nullptr;
  LPCOLESTR fWide = nullptr;
  bool fIsWide;
  std::optional<std::u16string> fWideCopy;
  std::optional<std::string> fNarrowCopy;
};
