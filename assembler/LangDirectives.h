// Handlers of the directives that steer reading and the language state: conditional
// assembly, WHILE, INCLUDE, END, MACRO/ENDM/EXITM, #DEFINE/#UNDEFINE, and the symbol
// directives EQU, SET, VARIABLE, LOCAL and ERRORLEVEL. Every handler takes the
// statement's label and its trimmed operand text.
#pragma once

#include <string>

namespace brevik {

using DirectiveHandler = void (*)(const std::string& label, const std::string& operands);

void DirIf(const std::string& label, const std::string& operands);
void DirIfdef(const std::string& label, const std::string& operands);
void DirIfndef(const std::string& label, const std::string& operands);
void DirElse(const std::string& label, const std::string& operands);
void DirEndif(const std::string& label, const std::string& operands);
void DirWhile(const std::string& label, const std::string& operands);
void DirEndw(const std::string& label, const std::string& operands);
void DirInclude(const std::string& label, const std::string& operands);
void DirEnd(const std::string& label, const std::string& operands);
void DirMacro(const std::string& label, const std::string& operands);
void DirEndm(const std::string& label, const std::string& operands);
void DirExitm(const std::string& label, const std::string& operands);
void DirDefine(const std::string& label, const std::string& operands);
void DirUndefine(const std::string& label, const std::string& operands);
void DirEqu(const std::string& label, const std::string& operands);
void DirSet(const std::string& label, const std::string& operands);
void DirVariable(const std::string& label, const std::string& operands);
void DirConstant(const std::string& label, const std::string& operands);
void DirLocal(const std::string& label, const std::string& operands);
void DirErrorlevel(const std::string& label, const std::string& operands);

// EXTERN and GLOBAL: names without values, of the extern or global symbol type.
void DefineScopeList(const std::string& operands, int symbolType);

}  // namespace brevik
