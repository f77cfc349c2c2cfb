// The error-info record: the text that goes with a failure code, set by the
// object that failed and taken by its caller. One record per thread; setting a
// new one replaces the old; taking it clears it.
#pragma once

#include <string>

#include "platform/com/Unknown.h"

// Answers S_OK when `iid` is an interface of the object that sets error info.
struct ISupportErrorInfo : IUnknown {
  static constexpr IID iid = com::guid("{2B334B0B-39B0-494A-A9F8-0E2508DB4266}");
  virtual HRESULT InterfaceSupportsErrorInfo(const IID& iid) = 0;  // 3
};

namespace com {

struct ErrorRecord {
  GUID source;              // the class that reported it
  IID iid;                  // the interface whose call failed
  std::u16string description;
  HRESULT code = S_OK;
};

// Sets the thread's record and returns `code`, for `return reportError(...)`.
HRESULT reportError(const CLSID& source, const IID& iid, std::u16string_view description,
                    HRESULT code);
// Takes the thread's record; false when none is set.
bool takeErrorInfo(ErrorRecord& out);
void clearErrorInfo();

}  // namespace com
