// The signal services of the workbook: the name lists that the grids offer
// (pins, registers, bit fields, program symbols), the device's address bounds,
// and the checks and conversions of grid cell texts that the pages call. Every
// message is a box captioned "SCL Generator" over the shell's window.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "stimulus/shared/StimInterfaces.h"
#include "stimulus/workbook/WorkbookShell.h"

namespace quillet {

// One slot of the name lists: its first name and all names joined by "|".
struct StimNameSlot {
  std::string first;
  std::string list;
};
inline constexpr int kStimNameSlots = 12;
// Slots 10 and 11: the "Reg / Var" lists of the register pages.
inline constexpr int kRegVarInjectionSlot = 10;
inline constexpr int kRegVarTraceSlot = 11;
using StimNameList = std::array<StimNameSlot, kStimNameSlots>;

// The device properties that RefreshDevice reads.
struct DeviceBounds {
  uint32_t dataLow = 0, dataHigh = 0;          // properties 4, 5
  int dataDigits = 0;                          // hexadecimal digits of dataHigh
  uint32_t registerLow = 0, registerHigh = 0;  // properties 91, 92
  int registerDigits = 0;
  uint32_t registerValueKind = 0;              // property 93
  std::string registerValueText = "0";         // property 93 in decimal, a default cell text
};

// A signal chosen in the picker: a name, a class (0 register, 1 bit field, 2
// pin) and a width in bits.
struct PickedSignal {
  std::string name;
  int signalClass = 0;
  uint32_t width = 0;
  bool operator==(const PickedSignal&) const = default;
};

// The longest signal name the picker keeps (its list-box text buffer).
inline constexpr size_t kPickerNameLimit = 51;

class SignalServices {
 public:
  explicit SignalServices(WorkbookShell& shell) : fShell(shell) {}

  // Slots 0 to 9 are taken from the simulator, slots 10 and 11 emptied. Each
  // slot is asked of the simulator when first read: a batch run reads two of
  // the ten.
  void BuildStimNameLists();
  // The program's labels and variables and slots 10 and 11; false without a host.
  bool BuildSymbolLists();
  // The names of the simulator's kind 8 (the clock page's pins), asked once
  // until the name lists are built again or the device changes: the page
  // fills its lists with them at every reset.
  const std::vector<std::string>& ClockPins() const;
  // Counts the times the pins above were asked: a list filled from them holds
  // them still while this stays the same.
  unsigned ClockPinsMade() const { return fClockPinsMade; }
  // The device changed: every name list and the pins (above, and those that
  // GetSfrFieldType tells from registers) are asked again, so that no list
  // mixes two devices' names.
  void DeviceChanged();

  const StimNameSlot& slot(int index) const;
  // "|label|label|" and "|var|var|" (just "|" when empty).
  const std::string& programLabels() const { return fLabels; }
  const std::string& programVariables() const { return fVariables; }

  void SetDeviceBounds(const DeviceBounds& bounds) { fBounds = bounds; }
  const DeviceBounds& bounds() const { return fBounds; }

  bool ValidateLabel(std::string& label);
  bool IsLabelUsedElsewhere(const std::string& label, int askingPage);
  bool IsProgramLabel(const std::string& name) const;
  bool IsProgramVariable(const std::string& name) const;
  bool IsStimName(const std::string& name, int slot) const;
  bool NormalizeTimeText(std::string& text) const;
  static bool IsDecimalText(std::string& text);
  static void FormatHexDigits(std::string& text, int digits);
  bool NormalizeSfrValue(const std::string& name, std::string& value);
  static void PinToPortRegister(std::string& name, std::string& value);
  bool GetSfrFieldType(const std::string& name, uint32_t& type, uint32_t& width);

  // While one lives, the signal set counts as fixed: each name's field type is
  // asked of the simulator once, and its pins are listed once until the
  // device changes (DeviceChanged). A generation or a load, which the host cannot
  // interrupt to switch the device, holds one.
  class SameSignals {
   public:
    explicit SameSignals(SignalServices& services);
    ~SameSignals();
    SameSignals(const SameSignals&) = delete;
    SameSignals& operator=(const SameSignals&) = delete;

   private:
    SignalServices& fServices;
  };
  bool SfrNameFromAddress(const std::string& hexAddress, std::string& name);
  void ClampDataAddress(std::string& text) const;
  void ClampSfrAddress(std::string& text, int listSlot, int nameSlot);
  bool GetProjectDirectory(std::string& directory);
  // The "Add/Remove Pin/Registers" dialog over the chosen signals; they are
  // replaced on OK. Returns the button that ended it.
  platform::ui::BoxAnswer ShowSignalPicker(std::vector<PickedSignal>& signals, IStimCtrl* stimCtrl);

 private:
  void FillSlot(size_t index) const;

  WorkbookShell& fShell;
  // Built on first read (slot); fBuilt tells which slots hold their names.
  mutable StimNameList fNames;
  mutable std::array<bool, kStimNameSlots> fBuilt{};
  mutable std::vector<std::string> fClockPins;
  mutable bool fClockPinsKnown = false;
  mutable unsigned fClockPinsMade = 0;
  bool fSymbolsBuilt = false;  // slots 10 and 11 hold the program's variables
  std::string fLabels = "|";
  std::string fVariables = "|";
  DeviceBounds fBounds;

  struct FieldType {
    bool known;
    uint32_t type, width;
  };
  int fSameSignals = 0;  // SameSignals alive
  bool fPinsKnown = false;
  std::unordered_set<std::string> fPins;  // the simulator's pins, asked under SameSignals, until DeviceChanged
  std::unordered_map<std::string, FieldType> fFieldTypes;
};

// The names of one kind, in the simulator's order, each cut to `limit`
// characters when a limit is given; empty when the simulator refuses. Widths
// go to `widths` when given.
std::vector<std::string> EnumerateStimNames(IStimCtrl* stimCtrl, StimNameKind kind,
                                            std::vector<uint32_t>* widths = nullptr,
                                            size_t limit = 0);

}  // namespace quillet
