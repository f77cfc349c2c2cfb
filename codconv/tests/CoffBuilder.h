// Executables made in memory for the converter's phase tests.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "objfile/CoffFile.h"

// Builds a COFF executable in memory for the converter's tests. The constructor sets the file
// name, header flags and processor code; `section` registers a header under its name, numbers it
// and may store its bytes; `line` appends line-number entries per section. `symbol` and `file`
// append symbol-table entries, each with a matching entry in `cAuxKinds`. Long names share one
// running string-table offset.
class CoffBuilder {
 public:
  explicit CoffBuilder(uint16_t processorCode, uint16_t flags = F_EXEC) {
    coff.cName = "t.o";
    coff.cFileHdr.f_flags = flags;
    coff.cOptHdr.proc_type = processorCode;
  }

  // A section with its contents (none at all when `withData` is false); returns its number.
  int16_t section(const std::string& name, uint32_t flags, uint32_t paddr,
                  const std::vector<uint8_t>& bytes, bool withData = true) {
    scnhdr h{};
    std::strncpy(h._s_name, name.c_str(), sizeof h._s_name);
    h.s_paddr = paddr;
    h.s_size = static_cast<uint32_t>(bytes.size());
    h.s_flags = flags;
    coff.cScnHdr[name] = h;
    // Numbers count up from 1 by how many sections were registered before, in the order `section`
    // is called.
    auto number = static_cast<int16_t>(coff.cScnNum.size() + 1);
    coff.cScnNum[number] = name;
    if (withData)
      coff.cRawData[name] = Data(static_cast<uint32_t>(bytes.size()),
                                 reinterpret_cast<const char*>(bytes.data()));
    return number;
  }

  void line(const std::string& section, uint32_t srcndx, uint16_t lnno, uint32_t paddr) {
    coff.cLineNums[section].push_back(coff_lineno{srcndx, lnno, paddr, 0, 0});
  }

  // Appends a symbol and returns its index.
  size_t symbol(const std::string& name, uint32_t value, int16_t scnum, int8_t sclass,
                uint8_t numaux = 0) {
    syment s{};
    // Names over eight characters go to the string table: the first at offset 4; a 13-character
    // one moves the next offset to 18.
    if (name.size() > 8) {
      coff.cStrTbl.set(fNextString, name);
      s._n_offset = static_cast<uint32_t>(fNextString);
      fNextString += static_cast<int32_t>(name.size()) + 1;
    } else {
      std::strncpy(s._n_name, name.c_str(), sizeof s._n_name);
    }
    s.n_value = value;
    s.n_scnum = scnum;
    s.n_sclass = sclass;
    s.n_numaux = numaux;
    coff.cSymTbl.push_back(s);
    coff.cAuxKinds.push_back(AUX_NONE);
    return coff.cSymTbl.size() - 1;
  }

  // A ".file" symbol and its auxiliary entry; returns the symbol's index.
  size_t file(const std::string& name, uint32_t incline = 0, uint8_t flags = 0) {
    // The symbol declares one auxiliary entry, pushed right after it at `index + 1`, where the
    // auxiliary entry's name offset is stored.
    size_t index = symbol(".file", 0, N_DEBUG, C_FILE, 1);
    coff.cStrTbl.set(fNextString, name);
    aux_file aux{};
    aux.x_offset = static_cast<uint32_t>(fNextString);
    aux.x_incline = incline;
    aux.x_flags = flags;
    fNextString += static_cast<int32_t>(name.size()) + 1;
    coff.cSymTbl.push_back(auxEntry(aux));
    coff.cAuxKinds.push_back(AUX_FILE);
    return index;
  }

  Coff coff;

 private:
  // Next free string-table offset, shared by `symbol` and `file`.
  int32_t fNextString = 4;
};
