/*
 * Holds the main window's rules that need no window. BuildOptionString writes the source name
 * first, quoting it when it holds blanks. It then adds the six on/off switches in a fixed order,
 * the group options (item 0 adds nothing), the processor, the tab size and the extra options, and
 * cuts the result to kMaxOptionString characters. WindowProcessorNames builds the combo box list
 * from the processor table. ChooseProcessor maps typed text to an item of that list, and OutcomeOf
 * maps a run's result to the outcome line and gauge colour.
 */
#include "assembler/window/WindowChoices.h"

#include "assembler/NewTypes.h"
#include "assembler/ProcTable.h"
#include "assembler/ToolBox.h"

namespace brevik {

// Each index matches the value of the WindowChoices field of the same group.
const std::vector<std::string> kRadixItems = {"Default", "Hexadecimal", "Decimal", "Octal"};
const std::vector<std::string> kWarningLevelItems = {"Default", "All Messages",
                                                     "Warnings and Errors", "Errors Only"};
const std::vector<std::string> kHexOutputItems = {"Default", "INHX8M", "INHX8S", "INHX32"};
const std::vector<std::string> kMacroExpansionItems = {"Default", "On", "Off"};

const char* const kIllegalProcessorText = "Illegal processor.  Select a processor from the list.";
const char* const kMustSelectFileText = "Must select file a name.";

namespace {

// The option of a group's item; item 0 ("Default") and unknown items add nothing.
std::string ItemOption(int item, std::initializer_list<const char*> options) {
  // Item n picks option n-1: Radix 2 with {" /rHex", " /rDec", " /rOct"} gives " /rDec", while 0,
  // 4 or -1 give "".
  if (item < 1 || size_t(item) > options.size()) return "";
  return options.begin()[item - 1];
}

// For example, Switch('c', false) gives " /c-".
std::string Switch(char letter, bool on) { return std::string(" /") + letter + (on ? '+' : '-'); }

// The parser always skips the first token; a name holding blanks is quoted so that
// none of its pieces is read as an option or a source name.
std::string FirstToken(const std::string& source) {
  // A name without blanks, or one that already holds a quote, is used as it stands; "/tmp/my
  // dir/prog.asm" becomes "\"/tmp/my dir/prog.asm\"".
  if (source.find_first_of(" \t") == std::string::npos || source.find('"') != std::string::npos)
    return source;
  return "\"" + source + "\"";
}

}  // namespace

std::string BuildOptionString(const WindowChoices& c) {
  std::string text = FirstToken(c.SourceFile);
  text += Switch('c', c.CaseSensitive);
  text += Switch('y', c.EnhancedMode);
  text += Switch('e', c.ErrorFile);
  text += Switch('l', c.ListFile);
  text += Switch('x', c.CrossReferenceFile);
  text += Switch('o', c.ObjectFile);
  text += ItemOption(c.Radix, {" /rHex", " /rDec", " /rOct"});
  text += ItemOption(c.WarningLevel, {" /w0", " /w1", " /w2"});
  text += ItemOption(c.HexOutput, {" /aINHX8M", " /aINHX8S", " /aINHX32"});
  text += ItemOption(c.MacroExpansion, {" /m+", " /m-"});
  if (c.Processor != "Default") text += " /p" + c.Processor;
  // The tab size is always written, even at its default of 8.
  text += " /t" + std::to_string(c.TabSize);
  // The blank is added even when ExtraOptions is empty, so a default string ends in " /t8 ".
  text += " " + c.ExtraOptions;
  return text.substr(0, kMaxOptionString);
}

std::vector<std::string> WindowProcessorNames() {
  std::vector<std::string> names = {"Default"};
  for (const ProcessorEntry& row : ProcessorTable())
    if (row.listed) names.emplace_back(row.name);
  return names;
}

ProcessorChoice ChooseProcessor(const std::vector<std::string>& items, int selected,
                                const std::string& text) {
  // If the selected item already reads exactly as the text, it is kept without a search.
  if (selected >= 0 && size_t(selected) < items.size() && items[size_t(selected)] == text)
    return {selected, false};
  // The text is uppercased before it is compared with the items, so "kb120" finds "KB120".
  // "Default" is mixed case and can never match an uppercased text, hence its own check. An empty
  // or unlisted text gives item 0 with Illegal set.
  std::string upper = platform::upperCase(text);
  if (upper == "DEFAULT") return {0, false};
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i] == upper) return {int(i), false};
  return {0, true};
}

Outcome OutcomeOf(int result, bool userAbort) {
  // The abort is checked first, so it wins over any result.
  if (userAbort) return {"User Abort.", OutcomeColour::Red};
  if (result < 0) return {"Assembler Error.", OutcomeColour::Red};
  if (result > 0) return {"Errors Found.", OutcomeColour::Red};
  return {"Assembly Successful.", OutcomeColour::Lime};
}

}  // namespace brevik
