// One section of the link per name: what the modules say of it must agree, and
// the SECTION directives must suit its contents.
#include "linker/src/Linker.h"

namespace {

std::string mismatch(const char* what, const std::string& section) {
  return std::string("section ") + what + " types for '" + section +
         "' do not match across input files.";
}

}  // namespace

bool Linker::buildSectionAttribs(std::string& error) {
  for (const auto& module : cCoff) {
    for (const auto& [number, name] : module->cScnNum) {
      auto found = module->cScnHdr.find(name);
      if (found == module->cScnHdr.end()) continue;
      const scnhdr& h = found->second;
      Coff::ScnType type = Coff::getScnType(h);
      // One search per table: a name seen first is entered, a known one compared.
      auto [known, inserted] = cScnSize.try_emplace(name, h.s_size);
      if (inserted) {
        if (type == Coff::unknown) {
          error = "unknown section type for '" + name + "' in file '" + module->cName + "'.";
          return false;
        }
        cScnType.insert_or_assign(name, type);
        cScnAbs.insert_or_assign(name, Coff::isAbs(h));
        cScnShare.insert_or_assign(name, Coff::isShared(h));
        cScnAccess.insert_or_assign(name, Coff::isAccess(h));
        if (Coff::isAbs(h)) {
          cScnAbsStart.insert_or_assign(name, h.s_paddr);
          cScnAbsSize.insert_or_assign(name, h.s_size);
        }
        cScnOverlay.insert_or_assign(name, Coff::isOverlay(h));
        continue;
      }
      const bool overlay = cScnOverlay[name];
      if (Coff::isOverlay(h) != overlay) {
        error = mismatch("overlay", name);
        return false;
      }
      uint32_t& size = known->second;
      if (!overlay) {
        // Saturates: no region holds 4 GB, so allocation reports it.
        uint64_t sum = uint64_t{size} + h.s_size;
        size = sum > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(sum);
      } else if (h.s_size > size) {
        size = h.s_size;
      }
      const bool absolute = cScnAbs[name];
      if (Coff::isAbs(h) != absolute) {
        error = mismatch("absolute", name);
        return false;
      }
      if (absolute) {
        if (h.s_paddr != cScnAbsStart[name]) {
          error = "starting addresses for absolute overlay section '" + name +
                  "' do not match across all input files.";
          return false;
        }
        cScnAbsSize[name] = size;
      }
      if (type != cScnType[name]) {
        error = "section types for '" + name + "' do not match across input files.";
        return false;
      }
      if (Coff::isShared(h) != cScnShare[name]) {
        error = mismatch("share", name);
        return false;
      }
      if (Coff::isAccess(h) != cScnAccess[name]) {
        error = mismatch("access", name);
        return false;
      }
      if (!overlay && absolute) {
        error = "section '" + name +
                "' type is non-overlay and absolute but occurs in more than one input file.";
        return false;
      }
    }
  }
  return true;
}

bool Linker::verifySectionDesc(std::string& error) {
  struct Rule {
    Coff::ScnType type;
    bool forbidsRam;  // else ROM= is forbidden
    const char* contents;
  };
  static const Rule kRules[] = {
      {Coff::code, true, "code"},
      {Coff::idata, false, "initialized data"},
      {Coff::udata, false, "uninitialized data"},
      {Coff::romdata, true, "initialized rom data"},
  };
  for (const auto& desc : cSectionDescs) {
    auto known = cScnType.find(desc.getName());
    if (known == cScnType.end()) continue;
    for (const auto& rule : kRules) {
      if (rule.type != known->second) continue;
      bool given = rule.forbidsRam ? !desc.getRunMemory().empty() : !desc.getLoadMemory().empty();
      if (given) {
        error = "section '" + desc.getName() + "' contains " + rule.contents +
                " and can not have a '" + (rule.forbidsRam ? "RAM" : "ROM") +
                "' memory attribute specified in the linker command file.";
        return false;
      }
    }
  }
  return true;
}
