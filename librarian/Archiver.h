// The librarian's five commands on an object library.
#pragma once

#include <list>
#include <memory>
#include <ostream>
#include <string>

#include "librarian/ArParser.h"
#include "objfile/ArFile.h"

class Archiver : public ArParserClient {
 public:
  // Stores the first command; a second one is refused with an empty error text.
  bool AddCommand(Command cmd, std::string archive, std::list<std::string> members,
                  std::string& error) override;
  // False when no command was stored; otherwise the command's result.
  bool run();

  bool cmdCreate();
  bool cmdList();
  bool cmdDelete();
  bool cmdReplace();
  bool cmdExtract();

  void print(std::ostream& os) const;

 private:
  // The listing from a library read whole, for the traces that dump it.
  bool listWhole();

  // What the command read, held while the Archiver lives: a run that ends
  // the process with it held lets thousands of members go with the process,
  // not one by one.
  std::unique_ptr<Archive> cLibrary;
  Command cCmd = ArParserClient::cmdCreate;
  std::string cArchive;
  std::list<std::string> cMembers;
  bool cHasCmd = false;
};

// The file name that a member is stored under and extracted to: the text after
// the last "/", "\" or drive colon. Empty when that leaves no usable name.
std::string plainMemberName(const std::string& name);
