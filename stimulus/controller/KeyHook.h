// The controller's keyboard hook: its dialogs registered with the window
// layer's key filter chain, so that their dialog keys (Tab, Enter, Escape)
// work inside the environment's message loop. A key goes to the first
// registered dialog that holds the focus and handles it as a dialog key; that
// dialog swallows it. No special Tab handling beyond the dialog's own.
#pragma once

#include "platform/com/HResult.h"

namespace platform::ui {
class Form;
}

namespace ravelin {

// Adds a dialog (twice keeps one entry); the first one installs the filter. S_OK.
HRESULT RegisterHookedDialog(platform::ui::Form* dialog);
// E_INVALIDARG when it is not registered; the last one removes the filter.
HRESULT UnregisterHookedDialog(platform::ui::Form* dialog);
bool IsHookInstalled();

}  // namespace ravelin
