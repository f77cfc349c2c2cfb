#include "platform/ui/tests/Settle.h"

#include <wx/app.h>
#include <wx/utils.h>

namespace platform::ui::wx {

void settle() {
  if (!wxTheApp) return;
  for (int i = 0; i < 20; ++i) {
    wxTheApp->Yield(true);
    wxMilliSleep(10);
  }
}

}  // namespace platform::ui::wx
