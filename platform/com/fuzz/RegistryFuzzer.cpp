// Fuzz target of the registry file reader and the registration-script reader:
// any bytes give a tree or one refusal, never a crash or an overrun; an
// accepted file reads back to the same text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/com/Registrar.h"
#include "platform/com/Registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  com::Registry reg;
  if (SUCCEEDED(reg.loadText(bytes))) {
    std::string once = reg.text();
    com::Registry again;
    if (FAILED(again.loadText(once)) || again.text() != once) __builtin_trap();
  } else if (reg.error().empty()) {
    __builtin_trap();
  }
  for (bool install : {true, false}) {
    com::Registry scratch;
    std::string error;
    HRESULT hr = com::runRegistrationScript(scratch, bytes, {{"MODULE", "/m/x.so"}}, install, error);
    if (hr == E_INVALIDARG && error.empty()) __builtin_trap();
  }
  return 0;
}
