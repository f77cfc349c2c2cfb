// Banner texts, the notice line and the linker's version stamp.
#pragma once

#include <cstdint>

class Version {
 public:
  static const char* linker() { return "Tolvane 4.01, Linker"; }
  static int32_t linker_stamp() { return 40100; }
  static const char* librarian() { return "Sarnic 4.01, Librarian"; }
  static const char* coff2cod_short() { return "Dorrit 4.01"; }
  static const char* coff2cod() { return "Dorrit 4.01, COFF to COD File Converter"; }
  static const char* coff2hex() { return "Pellam 4.01, COFF to HEX File Converter"; }
  // At most 63 characters: the COD directory stores it in a 63-character field.
  static const char* notice() { return "Korvid language tools for 8-bit controllers."; }
};
