/*
 * Turns a run-time failure code into the text shown for it by looking the code up in a fixed table
 * of code and text pairs. Code 0 gives an empty text, and a code the table lacks gives a generic
 * message that carries the number.
 */
#include "assembler/RealExit.h"

namespace brevik {

namespace {

// One table row: a failure code and the full text shown for it, including its group label.
struct RunErrorRow {
  uint16_t Code;
  const char* Text;
};

// The codes fall in groups (1 to 18, 100 to 106, 150 to 162, 200 to 216), and each text starts
// with its group's label. The search is linear and returns the first row that matches, so row
// order does not matter, but a duplicated code would hide its later row.
const RunErrorRow kRunErrors[] = {
    {1, "DOS Error: Invalid function number."},
    {2, "DOS Error: File not found."},
    {3, "DOS Error: Path not found."},
    {4, "DOS Error: No handle available: all in use."},
    {5, "DOS Error: Access denied."},
    {6, "DOS Error: Invalid handle."},
    {7, "DOS Error: Memory control blocks are invalid."},
    {8, "DOS Error: Not enough memory."},
    {9, "DOS Error: Invalid memory block address."},
    {10, "DOS Error: Invalid SET command strings (environment)."},
    {11, "DOS Error: Invalid format."},
    {12, "DOS Error: Invalid file access code."},
    {13, "DOS Error: Invalid data."},
    {14, "DOS Error: Reserved (no error?)."},
    {15, "DOS Error: Invalid drive specification."},
    {16, "DOS Error: Requested removing current directory."},
    {17, "DOS Error: Files must be on same device."},
    {18, "DOS Error: No more files."},
    {100, "I/O Error: Disk read error."},
    {101, "I/O Error: Disk write error."},
    {102, "I/O Error: File not assigned."},
    {103, "I/O Error: File not open."},
    {104, "I/O Error: File not open for input."},
    {105, "I/O Error: File not open for output."},
    {106, "I/O Error: Invalid numeric format."},
    {150, "Critical Error: Disk is write-protected."},
    {151, "Critical Error: Unknown unit."},
    {152, "Critical Error: Drive not ready."},
    {153, "Critical Error: Unknown command."},
    {154, "Critical Error: CRC error in data."},
    {155, "Critical Error: Bad drive request structure length."},
    {156, "Critical Error: Disk seek error."},
    {157, "Critical Error: Unknown media type."},
    {158, "Critical Error: Sector not found."},
    {159, "Critical Error: Printer out of paper."},
    {160, "Critical Error: Device write fault."},
    {161, "Critical Error: Device read fault."},
    {162, "Critical Error: Hardware failure."},
    {200, "*** FATAL ERROR: Division by zero."},
    {201, "*** FATAL ERROR: Range check error."},
    {202, "*** FATAL ERROR: Stack overflow error."},
    {203, "*** FATAL ERROR: Heap overflow error."},
    {204, "*** FATAL ERROR: Invalid pointer operation."},
    {205, "*** FATAL ERROR: Floating point overflow."},
    {206, "*** FATAL ERROR: Floating point underflow."},
    {207, "*** FATAL ERROR: Invalid floating point operation."},
    {208, "*** FATAL ERROR: Overlay manager not installed."},
    {209, "*** FATAL ERROR: Overlay file read error."},
    {210, "*** FATAL ERROR: Object not initialized."},
    {211, "*** FATAL ERROR: Call to abstract method."},
    {212, "*** FATAL ERROR: Stream registration error."},
    {213, "*** FATAL ERROR: Collection index out of range."},
    {214, "*** FATAL ERROR: Collection overflow error."},
    {215, "*** FATAL ERROR: Arithmetic overflow error."},
    {216, "*** FATAL ERROR: General Protection fault."},
};

}  // namespace

// Example: 5 gives "DOS Error: Access denied.", 0 gives "", and 300 gives "Unrecognized error:
// 300.". Every call scans the table, which is fine for a text shown once when a failure escapes.
std::string RunErrorText(uint16_t code) {
  if (code == 0) return "";
  for (const RunErrorRow& row : kRunErrors)
    if (row.Code == code) return row.Text;
  // Reached only when no row carries the code; the number is kept in the message so that it can
  // still be identified.
  return "Unrecognized error: " + std::to_string(code) + ".";
}

}  // namespace brevik
