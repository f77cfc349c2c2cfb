// What the main window holds, and the window's rules that need no window: the
// option string built from it, the processor a typed name selects, and the
// outcome line of a run.
#pragma once

#include <string>
#include <vector>

namespace brevik {

// The main window's controls as values. Group items count from 0 ("Default").
struct WindowChoices {
  std::string SourceFile;
  int Radix = 0;           // Default, Hexadecimal, Decimal, Octal
  int WarningLevel = 0;    // Default, All Messages, Warnings and Errors, Errors Only
  int HexOutput = 0;       // Default, INHX8M, INHX8S, INHX32
  bool ErrorFile = true;
  bool ListFile = true;
  bool CrossReferenceFile = false;
  bool ObjectFile = false;
  bool CaseSensitive = true;
  bool EnhancedMode = false;
  int MacroExpansion = 0;  // Default, On, Off
  std::string Processor = "Default";
  int TabSize = 8;
  std::string ExtraOptions;
};

// The item texts of the window's groups, in item order.
extern const std::vector<std::string> kRadixItems;
extern const std::vector<std::string> kWarningLevelItems;
extern const std::vector<std::string> kHexOutputItems;
extern const std::vector<std::string> kMacroExpansionItems;
constexpr int kMinTabSize = 1;
constexpr int kMaxTabSize = 20;

// The option string of a window run; its first token (the source name) is skipped
// by the parser, which takes the source name from the window instead.
std::string BuildOptionString(const WindowChoices& choices);

// The processor list: "Default", then every processor-table row marked to be
// listed in the window, in table order.
std::vector<std::string> WindowProcessorNames();

// ProcessorExit: the item that the combo box's text selects once the user leaves
// it. `Illegal` asks for the "Illegal processor." box; the item is then 0.
struct ProcessorChoice {
  int Item = 0;
  bool Illegal = false;
};
ProcessorChoice ChooseProcessor(const std::vector<std::string>& items, int selected,
                                const std::string& text);

extern const char* const kIllegalProcessorText;
extern const char* const kMustSelectFileText;

// The outcome line of a run and the gauge's colour.
enum class OutcomeColour { Red, Lime };
struct Outcome {
  std::string Text;
  OutcomeColour Colour;
};
// `result` is AssembleSource's (negative: aborted or failed).
Outcome OutcomeOf(int result, bool userAbort);

}  // namespace brevik
