/*
 * Keeps each thread's error record in a thread_local optional, so a report made on one thread is
 * never taken on another.
 */
#include "platform/com/ErrorInfo.h"

#include <optional>

namespace com {

namespace {
thread_local std::optional<ErrorRecord> tRecord;
}

HRESULT reportError(const CLSID& source, const IID& iid, std::u16string_view description,
                    HRESULT code) {
  tRecord = ErrorRecord{source, iid, std::u16string(description), code};
  return code;
}

bool takeErrorInfo(ErrorRecord& out) {
  if (!tRecord) return false;
  // Moved out and then reset, so a second take answers false.
  out = std::move(*tRecord);
  tRecord.reset();
  return true;
}

void clearErrorInfo() { tRecord.reset(); }

}  // namespace com
