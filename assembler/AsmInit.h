// The option string: options, source name, output names, opening the files.
#pragma once

#include <string>
#include <vector>

#include "assembler/OutputKinds.h"

namespace brevik {

void InitAssembly(const std::string& optionString, const std::string& windowSourceName);
void ParseCommandLine(const std::string& optionString, const std::string& windowSourceName);
void ParseOption(const std::string& token);
void DeriveOutputNames();
void OpenOutputFiles();

struct OutputName {
  std::string Name;  // as the run writes it
  const char* Kind;
};
// Every file the run may write.
std::vector<OutputName> OutputNames();
// Reserves every output in the run's list; false, with the error shown, when
// one would replace a source read so far or another output. Called again once
// every include is read.
bool ReserveOutputs();

// Known name: sets Options.HexFormat and returns true. Also used by LIST F=.
bool ParseHexFormatName(const std::string& name);
// Known name: sets Pass.Radix and returns true. `text` is upper-cased in place.
bool ParseRadixName(std::string& text, size_t maxLength);
void ParameterError(const std::string& token);

// The option string's tokens (blanks and tabs separate; quotes hold blanks).
std::vector<std::string> TokenizeOptionString(const std::string& text);

}  // namespace brevik
