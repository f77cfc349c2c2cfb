// The list file: pages with headers, source lines with location and object code,
// diagnostics below their lines, the tail sections. Each physical line also
// adds a COD line record.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "assembler/NewTypes.h"
#include "platform/OutputFile.h"

namespace brevik {

// The list file being written. Lines gather in one buffer that goes to the file
// in large writes. The listing's size limit is kept here, per line: a line that
// would pass it is refused whole (the file then fails as a full one would), and
// nothing after it is written.
class ListFileWriter {
 public:
  bool IsOpen() const { return fFile != nullptr; }
  // Writes to `file` from now on; a file written before is dropped unfinished.
  void Open(std::unique_ptr<platform::OutputFile> file);
  // Writes `length` bytes, which `compose` puts at the place it is handed, as one write.
  template <class Compose>
  void Write(size_t length, const Compose& compose);
  // Commits the file; false (and the box) when a write or the commit failed.
  bool Close();
  // Removes the file: nothing of it stays.
  void Discard();

 private:
  void Flush();

  std::unique_ptr<platform::OutputFile> fFile;
  bool fWriteFailed = false;
  std::vector<char> fBuffer;  // made when the first line comes
  size_t fFill = 0;
  uint64_t fBytes = 0;  // accepted so far, flushed or not
};

// Listing state that is not part of a pass (program start values).
struct ListerState {
  int32_t LinesOnPage = 0;
  int32_t PageNumber = 0;
  std::string Heading1 = "LOC  OBJECT CODE     LINE SOURCE TEXT";
  std::string Heading2 = "  VALUE";
  bool ListSymbols = true;    // LIST option: symbol table listing
  bool ListMemoryMap = true;  // LIST option: memory usage map
  // Date and time taken once at program start.
  int Month = 1, Day = 1, Year = 0, Hour = 0;
  std::string Minutes = "00", Seconds = "00";
  std::string FileName;       // as named by the options
  bool IsConsole = false;     // named "CON": nothing is opened
  ListFileWriter File;
};
extern ListerState Lister;

// Takes the date and time from the run's clock.
void InitListClock();
// Start of an assembly: no list file, program start values, the clock read again.
void ResetLister();

// "CON"/"CON:" open nothing; a creation failure aborts the run ("listing file").
void OpenListFile(const std::string& name);
bool CloseListFile();   // commits; false when a write failed
void DiscardListFile();

// True while this pass's lines go to a list file. The code column text of a line
// (ListCodeText) is read only then, so it is built only then.
inline bool ListTextWanted() { return !Run.InPassOne && Options.MakeListFile; }

void ListLocation();                             // ListCodeText = location of this line
void ListSourceLine(std::string_view source);    // WriteListLine's work
// Lists the current source line; the common "nothing to list" answered inline.
inline void WriteListLine(std::string_view source) {
  if (Run.InPassOne || !Pass.ListingOn) return;
  ListSourceLine(source);
}
void PutListLine(const std::string& text);       // one logical line, wrapped or cut
bool NewListPage(int linesNeeded);
void SetListHeadings(const std::string& heading1, const std::string& heading2);
void WriteListSummary();
void WriteMemoryUsageMap();

// The header line of a listing or cross-reference page.
std::string PageHeaderLine(int pageNumber);

}  // namespace brevik
