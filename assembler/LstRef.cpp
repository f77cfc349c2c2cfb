#include "assembler/LstRef.h"

#include <memory>

#include "assembler/Lister.h"
#include "assembler/NewTypes.h"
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
    fWidth = Max2(Pass.ListColumns, 80);
  }

  void NewPage(int needed) {
    if (needed != 0 && (Pass.ListPageLines == 0 || Pass.ListPageLines - fLines >= needed)) return;
    ++fPage;
    if (fPage > 1) fFile.write("\f");
    Line(PageHeaderLine(fPage));
    Line("");
    Line(std::string(26, ' ') + "Brevik Cross Reference File");
    Line("");
    Line("LABEL" + std::string(27, ' ') + " TYPE FILE NAME                  SOURCE FILE REFERENCES");
    Line("-----" + std::string(27, ' ') + " ---- ---------                  ----------------------");
    Line("");
    fLines = 7;
  }

  void Symbol(const SymbolNode& node) {
    std::string text = Pad(node.Name, 33) + " " + TypeLetter(node.Type) + "   ";
    int column = 39;
    uint8_t highest = 0;
    for (const SymbolReference& ref : node.References) highest = std::max(highest, ref.FileNumber);
    for (int file = 0; file <= highest; ++file) {
      bool first = true;
      for (const SymbolReference& ref : node.References) {
        if (ref.FileNumber != file) continue;
        if (first) {
          if (column > 39) {
            EndLine(text);
            text = std::string(38, ' ');
          }
          text += Pad(platform::fileNameOf(UpperText(GetSourceFileName(uint16_t(file)))), 33);
          column = 71;
          first = false;
        }
        if (fWidth - 6 < column) {
          EndLine(text);
          text = std::string(71, ' ');
          column = 71;
        }
        std::string mark = std::to_string(ref.Line) + ref.Mark;
        text += std::string(mark.size() < 6 ? 6 - mark.size() : 0, ' ') + mark;
        column += 6;
      }
    }
    EndLine(text);
  }

  void Legend() {
    NewPage(14);
    for (const char* line : {"", "", "LABEL TYPES", "-----------", "A  Address ", "C  Constant",
                             "E  External", "M  Macro   ", "S  Segment ", "U  Unknown ", "V  Variable",
                             "X  Other   "})
      Line(line);
  }

 private:
  static std::string Pad(const std::string& text, size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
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

  void Line(const std::string& text) { fFile.write(text + "\r\n"); }

  void EndLine(const std::string& text) {
    Line(text);
    ++fLines;
    NewPage(1);
  }

  platform::OutputFile& fFile;
  int fPage = 0;
  int fLines = 0;
  int fWidth = 132;
};

}  // namespace

bool WriteCrossReference() {
  if (Options.XrefFileName.empty()) return true;
  platform::OutputFile file;
  if (!file.open(Options.XrefFileName)) {
    CannotOpenBox(Options.XrefFileName, "cross reference file");
    return false;
  }
  XrefWriter writer(file);
  writer.NewPage(0);
  ForEachSymbol([&](const SymbolNode& node) { writer.Symbol(node); });
  writer.Legend();
  if (file.commit()) return true;
  CannotWriteBox(file, "cross reference file");
  return false;
}

}  // namespace brevik
