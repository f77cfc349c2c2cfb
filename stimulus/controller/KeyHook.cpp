/*
 * Keeps one process-wide key filter for the registered dialogs. The filter is installed in the
 * current UI's chain when the first dialog registers and removed when the last one unregisters. On
 * a key-down outside a grid control, the registered dialog whose form got the key may take it
 * through dialogKey, and a handled key is swallowed.
 */
#include "stimulus/controller/KeyHook.h"

#include <algorithm>
#include <vector>

#include "platform/ui/Ui.h"

namespace ravelin {

using namespace platform::ui;

namespace {

class DialogKeyboardHook : public KeyFilter {
 public:
  bool filterKey(const KeyMessage& m) override {
    // Other key phases, and keys with no form, always pass through.
    if (m.phase != KeyPhase::Down || !m.form) return false;
    // The grid takes every key itself (its Tab moves between cells).
    if (m.controlId >= 0 && m.form->hasControl(m.controlId) &&
        m.form->kindOf(m.controlId) == ControlKind::Grid)
      return false;
    // A walk over a copy: a dialog key may close a dialog and unregister it.
    const std::vector<Form*> dialogs = fDialogs;
    for (Form* d : dialogs) {
      // A dialog unregistered earlier in this same walk is skipped.
      if (std::find(fDialogs.begin(), fDialogs.end(), d) == fDialogs.end()) continue;
      // Only the dialog that received the key may handle it.
      if (d == m.form && d->dialogKey(m.key, m.modifiers)) return true;
    }
    return false;
  }
  std::vector<Form*> fDialogs;
  Ui* fUi = nullptr;
};

DialogKeyboardHook gHook;

}  // namespace

HRESULT RegisterHookedDialog(Form* dialog) {
  if (!dialog) return E_INVALIDARG;
  if (std::find(gHook.fDialogs.begin(), gHook.fDialogs.end(), dialog) != gHook.fDialogs.end()) return S_OK;
  // The first registration installs the filter; with no current UI it fails with E_UNEXPECTED and
  // the list stays empty.
  if (gHook.fDialogs.empty()) {
    Ui* ui = current();
    if (!ui) return E_UNEXPECTED;
    ui->keyFilters().install(&gHook);
    gHook.fUi = ui;
  }
  gHook.fDialogs.push_back(dialog);
  return S_OK;
}

HRESULT UnregisterHookedDialog(Form* dialog) {
  auto it = std::find(gHook.fDialogs.begin(), gHook.fDialogs.end(), dialog);
  if (it == gHook.fDialogs.end()) return E_INVALIDARG;
  gHook.fDialogs.erase(it);
  // The filter is removed only when an install was recorded.
  if (gHook.fDialogs.empty() && gHook.fUi) {
    gHook.fUi->keyFilters().remove(&gHook);
    gHook.fUi = nullptr;
  }
  return S_OK;
}

bool IsHookInstalled() { return gHook.fUi != nullptr; }

}  // namespace ravelin
