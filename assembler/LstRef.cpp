/*
 * Writes the cross-reference file after assembly: a page header, then each symbol in name order
 * with its type letter and its references grouped by source file, then a legend of type letters.
 * XrefWriter gathers text in a string that goes to the OutputFile at 64 KiB and once more at the
 * end, so Flush must come before the commit. Pages break like the listing's, using
 * Pass.ListPageLines and a count of the lines on the page. With no file name set, nothing is
 * written and the result is true.
 */
#include "assembler/LstRef.h"

#include <charconv>
#include <memory>
#include <string_view>
#include <vector>

#include "assembler/Lister.h"
#include "assembler/NewTypes.h"
#include "assembler/OutputKinds.h"
#include "assembler/SourceFiles.h"
#include "assembler/SymTab.h"
#include "assembler/ToolBox.h"
#include "platform/OutputFile.h"
#include "platform/Path.h"

namespace brevik {

namespace {

class XrefWriter {
 public:
  explicit XrefWriter(platform::OutputFile& file) : fFile(file) {
    // The line width comes from the listing's column count through Max2 with 80.
    fWidth = Max2(Pass.ListColumns, 80);
  }

  void NewPage(int needed) {
    // The same rule as NewListPage: zero forces a page, otherwise a page starts only when a page
    // length is set and too few lines remain. The seven header lines set the count to 7.
    if (needed != 0 && (Pass.ListPageLines == 0 || Pass.ListPageLines - fLines >= needed)) return;
    ++fPage;
    if (fPage > 1) Raw("\f");
    Line(PageHeaderLine(fPage));
    Line("");
    Line(std::string(26, ' ') + "Brevik Cross Reference File");
    Line("");
    Line("LABEL" + std::string(27, ' ') + " TYPE FILE NAME                  SOURCE FILE REFERENCES");
    Line("-----" + std::string(27, ' ') + " ---- ---------                  ----------------------");
    Line("");
    fLines = 7;
  }

  // The name is padded to 33 characters but not cut. Then come a blank, the type letter and three
  // blanks, so the next column is 39 (1-based). Each file's first reference brings its
  // 33-character file column, placing references from column 71. A second file starts a new line
  // indented 38. A line breaks when fewer than six columns remain: at width 80 only one reference
  // fits per line, at 132 ten (columns 71 to 125).
  void Symbol(const SymbolNode& node) {
    std::string& text = fText;  // one buffer for every line
    text.assign(node.Name);
    if (text.size() < 33) text.append(33 - text.size(), ' ');
    text += ' ';
    text += TypeLetter(node.Type);
    text.append(3, ' ');
    int column = 39;
    uint8_t highest = 0;
    const std::vector<SymbolReference>& refs = node.References;
    // Files are visited in number order from 0 up to the highest one referenced. A symbol with no
    // reference gives only its name line.
    for (const SymbolReference& ref : refs) highest = std::max(highest, ref.FileNumber);
    for (int file = 0; file <= highest; ++file) {
      bool first = true;
      for (const SymbolReference& ref : refs) {
        if (ref.FileNumber != file) continue;
        if (first) {
          if (column > 39) {
            EndLine(text);
            text.assign(38, ' ');
          }
          text += FileColumn(file);
          column = 71;
          first = false;
        }
        if (fWidth - 6 < column) {
          EndLine(text);
          text.assign(71, ' ');
          column = 71;
        }
        AppendReference(text, ref);
        column += 6;
      }
    }
    EndLine(text);
  }

  void Legend() {
    // The legend's twelve lines are kept on one page.
    NewPage(14);
    for (const char* line : {"", "", "LABEL TYPES", "-----------", "A  Address ", "C  Constant",
                             "E  External", "M  Macro   ", "S  Segment ", "U  Unknown ", "V  Variable",
                             "X  Other   "})
      Line(line);
  }

  // Flushes what is still buffered; call before the file is committed.
  void Flush() {
    // The write's result is not checked here; the commit decides success.
    if (!fBuffer.empty()) fFile.write(fBuffer);
    fBuffer.clear();
  }

 private:
  // The file-name column of a source file, worked out once per file.
  const std::string& FileColumn(int file) {
    // The cache grows to the file number on demand. The name part is upper-cased and padded to 33
    // characters, but not cut.
    if (size_t(file) >= fFileColumns.size()) fFileColumns.resize(size_t(file) + 1);
    std::string& column = fFileColumns[size_t(file)];
    if (column.empty()) {
      column = platform::fileNameOf(platform::upperCase(GetSourceFileName(uint16_t(file))));
      if (column.size() < 33) column.append(33 - column.size(), ' ');
    }
    return column;
  }

  // A reference: its line number and mark, right-aligned in six columns.
  static void AppendReference(std::string& text, const SymbolReference& ref) {
    char mark[16];
    char* end = std::to_chars(mark, mark + 12, ref.Line).ptr;
    *end++ = ref.Mark;
    size_t n = size_t(end - mark);
    if (n < 6) text.append(6 - n, ' ');
    text.append(mark, n);
  }

  static char TypeLetter(uint8_t type) {
    switch (type) {
      case SymAddress: return 'A';
      case SymConstant: return 'C';
      case SymMacroS: case SymMacroA: case SymMacroC: return 'M';
      case SymLocal: return 'L';
      case SymUnknown: return 'U';
      case SymVarLabel: return 'V';
      case SymExtern: return 'E';
      case SymGlobal: return 'G';
      case SymSegment: return 'S';
      default: return 'X';
    }
  }

  // Lines gather in a buffer that goes to the file in large writes.
  void Raw(std::string_view text) {
    fBuffer.append(text);
    if (fBuffer.size() >= kFlushBytes) Flush();
  }

  void Line(std::string_view text) {
    // Lines end in CR LF.
    fBuffer.append(text).append("\r\n");
    if (fBuffer.size() >= kFlushBytes) Flush();
  }

  // Counts the finished line, then starts a new page if none is left.
  void EndLine(const std::string& text) {
    Line(text);
    ++fLines;
    NewPage(1);
  }

  static constexpr size_t kFlushBytes = 64 * 1024;
  platform::OutputFile& fFile;
  std::string fBuffer;
  std::string fText;
  std::vector<std::string> fFileColumns;  // by file number; empty until needed
  int fPage = 0;
  int fLines = 0;
  int fWidth = 132;
};

}  // namespace

bool WriteCrossReference() {
  if (Options.XrefFileName.empty()) return true;
  platform::OutputFile file;
  if (!file.open(Options.XrefFileName, kXrefKind)) {
    CannotOpenBox(Options.XrefFileName, "cross reference file", file.error());
    return false;
  }
  XrefWriter writer(file);
  // Zero forces the first page.
  writer.NewPage(0);
  for (const SymbolNode* node : Run.Symbols.InNameOrder()) writer.Symbol(*node);
  writer.Legend();
  writer.Flush();
  // Success needs the commit; a failure shows the box and gives false.
  if (file.commit()) return true;
  CannotWriteBox(file, "cross reference file");
  return false;
}

}  // namespace brevik
