// The option string: options, source name, output names, opening the files.
#pragma once

#include <string>
#include <vector>

namespace brevik {

void InitAssembly(const std::string& optionString, const std::string& windowSourceName);
void ParseCommandLine(const std::string& optionString, const std::string& windowSourceName);
void ParseOption(const std::string& token);
void DeriveOutputNames();
void OpenOutputFiles();
// Every file the run may write, by the names it writes them under.
std::vector<std::string> OutputNames();
// False, with the error shown, when a file to be written is a source read so
// far or another file to be written.
bool SparesTheSources();

// Known name: sets Options.HexFormat and returns true. Also used by LIST F=.
bool ParseHexFormatName(const std::string& name);
// Known name: sets Pass.Radix and returns true. `text` is upper-cased in place.
bool ParseRadixName(std::string& text, size_t maxLength);
void ParameterError(const std::string& token);

// The option string's tokens (blanks and tabs separate; quotes hold blanks).
std::vector<std::string> TokenizeOptionString(const std::string& text);

}  // namespace brevik
