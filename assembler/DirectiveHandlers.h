// The directive handlers that the directive table dispatches to. Each receives
// the statement's label (at most 32 characters, "" when none) and its trimmed
// operand text (at most 200 characters, "" when none), reports through the
// numbered diagnostics and works on the shared state. Aliases share a handler.
#pragma once

#include <string>

#include "assembler/Config.h"          // __CONFIG, __IDLOCS and CONFIG
#include "assembler/LangDirectives.h"  // the handlers of the language directives
#include "assembler/ProcTable.h"       // PROCESSOR

namespace brevik {

// Start of an assembly: the state that the listing and data directives keep
// across passes (extended-mode notes, the CBLOCK counter) back to its start.
void ResetListDirectives();
void ResetDataDirectives();

// Listing, radix and message directives.
void DirList(const std::string& label, const std::string& operands);
void DirNolist(const std::string& label, const std::string& operands);
void DirPage(const std::string& label, const std::string& operands);
void DirSpace(const std::string& label, const std::string& operands);      // SPACE SPAC
void DirTitle(const std::string& label, const std::string& operands);
void DirSubtitle(const std::string& label, const std::string& operands);   // SUBTITLE SUBTITL STITLE
void DirRadix(const std::string& label, const std::string& operands);
void DirExpand(const std::string& label, const std::string& operands);
void DirNoexpand(const std::string& label, const std::string& operands);
void DirError(const std::string& label, const std::string& operands);
void DirMessg(const std::string& label, const std::string& operands);
void DirBcdirect(const std::string& label, const std::string& operands);

// Constants and data.
void DirCblock(const std::string& label, const std::string& operands);
void CblockLine(const std::string& statement);  // one line inside a CBLOCK block
void DirEndc(const std::string& label, const std::string& operands);
void DirDb(const std::string& label, const std::string& operands);
void DirDw(const std::string& label, const std::string& operands);         // DW DATA
void DirDa(const std::string& label, const std::string& operands);
void DirDe(const std::string& label, const std::string& operands);
void DirDt(const std::string& label, const std::string& operands);
void DirFill(const std::string& label, const std::string& operands);
void DirRes(const std::string& label, const std::string& operands);

// Sections, location, bank and page selection, memory limits.
void DirOrg(const std::string& label, const std::string& operands);
void DirCode(const std::string& label, const std::string& operands);
void DirCodePack(const std::string& label, const std::string& operands);
void DirIdata(const std::string& label, const std::string& operands);
void DirIdataAcs(const std::string& label, const std::string& operands);
void DirUdata(const std::string& label, const std::string& operands);
void DirUdataAcs(const std::string& label, const std::string& operands);
void DirUdataOvr(const std::string& label, const std::string& operands);
void DirUdataShr(const std::string& label, const std::string& operands);
void DirAccessOvr(const std::string& label, const std::string& operands);
void DirExtern(const std::string& label, const std::string& operands);
void DirGlobal(const std::string& label, const std::string& operands);
void DirBanksel(const std::string& label, const std::string& operands);
void DirBankisel(const std::string& label, const std::string& operands);
void DirPagesel(const std::string& label, const std::string& operands);
void DirPageselw(const std::string& label, const std::string& operands);
void DirMaxram(const std::string& label, const std::string& operands);     // __MAXRAM
void DirMaxrom(const std::string& label, const std::string& operands);     // __MAXROM
void DirBadram(const std::string& label, const std::string& operands);     // __BADRAM
void DirBadrom(const std::string& label, const std::string& operands);     // __BADROM

}  // namespace brevik
