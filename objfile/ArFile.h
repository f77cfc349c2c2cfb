// Object libraries: the magic "!<arch>\n", then each member as a 280-byte
// header followed directly by its object image (no padding, no directory).
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "objfile/CoffFile.h"
#include "objfile/SectionMap.h"

constexpr size_t SARMAG = 8;
constexpr char ARMAG[] = "!<arch>\n";

// Character fields without a required NUL.
struct ar_hdr {
  char ar_name[256];  // name, "/", blanks
  char ar_date[12];   // "%ul" of f_timdat, NUL filled
  char ar_size[10];   // "%ul" of Coff::size(), NUL filled
  char ar_fmag[2];    // "`\n"
};
static_assert(sizeof(ar_hdr) == 280);

class Archive {
 public:
  std::string cName;                          // the library file
  std::list<std::unique_ptr<Coff>> cMembers;  // owned, in file order
  // External symbol -> first defining member, in name order in one block: a
  // tree node per symbol was thousands of small blocks to make, walk and free
  // in a link.
  SectionMap<Coff*> cSymbols;

  Archive() = default;
  Archive(const Archive& other);
  Archive& operator=(const Archive& other);
  ~Archive() = default;
  void init(const Archive& other);

  // Reads a library file; null after a reported error. `as`: what the file
  // is to the run's list (RunFiles), its path by default.
  static std::unique_ptr<Archive> make(const std::string& path, const platform::ReadAs& as = {});
  // Reads a library file as make does, with the same checks and messages, but
  // hands each member to `take` as soon as it is read and keeps none, and
  // builds no index; false after a reported error.
  static bool read(const std::string& path, const std::function<void(std::unique_ptr<Coff>)>& take,
                   const platform::ReadAs& as = {});
  // The external symbols that `member` defines, in the order makeSymbols enters
  // them, each handed to `take` as a std::string. A template: a std::function
  // of the caller's lambda was a block for each member (tolvane's link lines).
  template <class Take>
  static void forEachExtDefinition(const Coff& member, Take&& take) {
    for (size_t i = 0; i < member.cSymTbl.size(); ++i) {
      if (i < member.cAuxKinds.size() && member.cAuxKinds[i] != AUX_NONE) continue;
      const syment& s = member.cSymTbl[i];
      if (Coff::isExtDefinition(s)) take(Coff::getName(s, member.cStrTbl));
    }
  }

  // The one rule of a library's external definitions: a name is defined once.
  // Reports each of `names`, the definitions in member order, whose name an
  // earlier one had; true when none had.
  static bool checkDefinitions(std::span<const std::string_view> names);

  // Rebuilds cSymbols; false (after reporting) when a symbol is defined twice.
  bool makeSymbols();
  // Writes cName through a temporary file, so a failure leaves the old library;
  // an output of `kind` (OutputFile::open).
  bool write(const std::string& kind = "") const;

  bool hasExtDefinition(const std::string& symbol) const;
  // A copy of the member that defines `symbol`, owned by the caller; null when none does.
  std::unique_ptr<Coff> getCoff(const std::string& symbol) const;

  void print(std::ostream& os) const;

  static std::string getName(const ar_hdr& h);
  static void setName(ar_hdr& h, const std::string& name);
  static int32_t getDate(const ar_hdr& h);
  static void setDate(ar_hdr& h, int32_t value);
  static uint32_t getSize(const ar_hdr& h);
  static void setSize(ar_hdr& h, uint32_t value);
  static void setMagic(ar_hdr& h);
};
