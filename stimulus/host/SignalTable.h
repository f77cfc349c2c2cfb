// The simulator stand-in's knowledge of one device's pins, registers and bit
// fields, read from a signals file or made from the device's row of the master
// device list. It answers the name questions the stimulus components ask.
//
// Signals file, one entry per line, "#" starts a comment:
//   pin NAME
//   register NAME ADDRESS [WIDTH]     address hexadecimal with 0x, width in bits (8)
//   field NAME WIDTH                  a bit field of the register above it
//
// Name kinds (what GetStimNames returns for each kind number):
//   0, 2, 5, 15, 17  every register         (injection and picker lists, "SFR")
//   1, 3, 6          every register         (trace lists)
//   4                message registers: registers whose name starts with "RCREG"
//                    (a serial receive register takes its data as packets)
//   7, 8, 9          every pin
//   11               every bit field         (picker)
//   13               bit fields of width 1   ("Bit")
//   any other kind   no list (the call fails)
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct DeviceListRow;

namespace stimhost {

struct Signal {
  enum class Class { Register, Field, Pin };
  std::string name;
  Class cls = Class::Pin;
  uint32_t address = 0;   // registers only
  uint32_t width = 1;     // bits
  std::string parent;     // fields: the register they belong to
};

class SignalTable {
 public:
  // Parses a signals file's text; false with "line N: why" in `error`.
  bool parse(const std::string& text, std::string& error);
  // Reads a signals file; false with "PATH: why" in `error`, also for a file
  // that names no signal.
  bool load(const std::string& path, std::string& error);
  // A systematic table for any device of the master device list.
  static SignalTable forDevice(const DeviceListRow& row);
  // The file text that `parse` reads back into this table.
  std::string format(const std::string& headerComment) const;

  const std::vector<Signal>& signals() const { return cSignals; }
  // Names of one kind in file order; false for a kind no list answers.
  bool namesOfKind(int kind, std::vector<const Signal*>& out) const;
  // Register, "FIELD" or "REGISTER.FIELD": type 1 a register, 100 a one-bit
  // field, 101 a wider field; false for pins and unknown names.
  bool fieldType(const std::string& name, uint32_t& type, uint32_t& width) const;
  std::optional<std::string> registerAt(uint32_t address) const;
  std::optional<uint32_t> lowestRegister() const;
  std::optional<uint32_t> highestRegister() const;

 private:
  const Signal* findRegister(const std::string& name) const;
  std::vector<Signal> cSignals;
};

// True for the words of the stimulus control language that a label may not be
// (compared ignoring case).
bool isSclReservedWord(const std::string& token);

}  // namespace stimhost
