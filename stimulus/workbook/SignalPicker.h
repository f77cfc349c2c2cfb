// The modal "Add/Remove Pin/Registers" dialog (1210): the signals available
// for a filter on the left, the chosen signals in their order on the right.
// Each list item carries width x 4 + class (0 register, 1 bit field, 2 pin).
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/Ui.h"
#include "stimulus/shared/StimInterfaces.h"
#include "stimulus/workbook/SignalServices.h"

namespace quillet {

enum PickerId {
  IdAvailableList = 258,
  IdFilterCombo = 259,
  IdAddButton = 260,
  IdRemoveButton = 347,
  IdSelectedList = 261,
  IdMoveUpButton = 262,
  IdMoveDownButton = 349,
  IdPickerOk = 1,
  IdPickerCancel = 2,
  IdPickerHelp = 257,
};

// Filter combo items.
enum PickerFilter { FilterSfrAndBitfield = 0, FilterPinOnly = 1, FilterAllSignals = 2 };

inline constexpr int kPickerHelpContext = 1303;

platform::ui::FormSpec SignalPickerSpec();

class SignalPicker {
 public:
  SignalPicker(WorkbookShell& shell, IStimCtrl* stimCtrl) : fShell(shell), fStimCtrl(stimCtrl) {}
  // Runs the dialog over `signals`, which OK replaces; returns the button.
  platform::ui::BoxAnswer Run(std::vector<PickedSignal>& signals);

 private:
  void OnEvent(platform::ui::FormEvent& e);
  void FillAvailable();
  void AddSelected();
  void RemoveSelected();
  void Move(int step);
  void Accept();

  WorkbookShell& fShell;
  IStimCtrl* fStimCtrl;
  std::unique_ptr<platform::ui::Form> fForm;
  std::vector<PickedSignal>* fSignals = nullptr;
};

}  // namespace quillet
