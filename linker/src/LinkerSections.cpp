// One section of the link per name: what the modules say of it must agree, and
// the SECTION directives must suit its contents.
#include <string>

#include "linker/src/Linker.h"

namespace {

// Example: mismatch("overlay", "text") gives "section overlay types for 'text' do not match across
// input files."
std::string mismatch(const char* what, const std::string& section) {
  return std::string("section ") + what + " types for '" + section +
         "' do not match across input files.";
}

}  // namespace

// Merges all modules' section headers into one ScnAttribs per name in cSections: the first part
// sets every attribute, and each later part must agree. cPartSections gets one slot per module
// section number, in walk order.
bool Linker::buildSectionAttribs(std::string& error) {
  // One search per section part. A failure leaves what was gathered so far.
  auto fail = [&](std::string text) {
    error = std::move(text);
    return false;
  };
  // Counted first so the reserve below allocates once for every slot.
  size_t parts = 0;
  for (const auto& module : cCoff) parts += module->cScnNum.size();
  cPartSections.clear();
  cPartSections.reserve(parts);
  for (const auto& module : cCoff) {
    for (const auto& [number, name] : module->cScnNum) {
      // Pushed before any skip, so slot k always matches the k-th section number of the walk even
      // when its header is missing; such a slot stays null.
      cPartSections.push_back(nullptr);
      auto found = module->cScnHdr.find(name);
      if (found == module->cScnHdr.end()) continue;
      // Placement tells a region's allocated ranges from its holes by their names.
      if (name.empty())
        return fail("section number " + std::to_string(number) + " in file '" + module->cName +
                    "' has no name.");
      const scnhdr& h = found->second;
      Coff::ScnType type = Coff::getScnType(h);
      auto [entry, inserted] = cSections.try_emplace(name);
      ScnAttribs& s = entry->second;
      cPartSections.back() = &s;
      if (inserted) {
        s.sized = true;
        s.size = h.s_size;
        // A first part of unknown type leaves only the size known.
        if (type == Coff::unknown)
          return fail("unknown section type for '" + name + "' in file '" + module->cName + "'.");
        s.type = type;
        s.absolute = Coff::isAbs(h);
        s.shared = Coff::isShared(h);
        s.access = Coff::isAccess(h);
        s.absStart = h.s_paddr;
        s.absSize = h.s_size;
        s.overlay = Coff::isOverlay(h);
        s.typed = true;
        s.described = true;
        continue;
      }
      // Overlay is compared first because it decides how the size below is merged.
      const bool overlay = s.overlay;
      if (Coff::isOverlay(h) != overlay) return fail(mismatch("overlay", name));
      uint32_t& size = s.size;
      // Non-overlay parts lie end to end, so sizes add: 0x100 and 0x80 give 0x180. Overlay parts
      // share one range, so the largest wins: 0x100.
      if (!overlay) {
        // Saturates: no region holds 4 GB, so allocation reports it.
        uint64_t sum = uint64_t{size} + h.s_size;
        size = sum > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(sum);
      } else if (h.s_size > size) {
        size = h.s_size;
      }
      const bool absolute = s.absolute;
      if (Coff::isAbs(h) != absolute) return fail(mismatch("absolute", name));
      // Every part of an absolute section must start at the first part's address; absSize follows
      // the merged size.
      if (absolute) {
        if (h.s_paddr != s.absStart)
          return fail("starting addresses for absolute overlay section '" + name +
                      "' do not match across all input files.");
        s.absSize = size;
      }
      if (type != s.type)
        return fail("section types for '" + name + "' do not match across input files.");
      if (Coff::isShared(h) != s.shared) return fail(mismatch("share", name));
      if (Coff::isAccess(h) != s.access) return fail(mismatch("access", name));
      // Reached only for a second or later part, so an absolute non-overlay section here occurs in
      // at least two files.
      if (!overlay && absolute)
        return fail("section '" + name +
                    "' type is non-overlay and absolute but occurs in more than one input file.");
    }
  }
  return true;
}

// Reads cSections, so buildSectionAttribs must run first. Directives naming a section no module
// has, or one left untyped, are skipped.
bool Linker::verifySectionDesc(std::string& error) {
  struct Rule {
    Coff::ScnType type;
    bool forbidsRam;  // else ROM= is forbidden
    const char* contents;
  };
  // Code and romdata refuse a run memory (RAM=), while idata and udata refuse a load memory
  // (ROM=). A type without a rule, such as actrec, passes with either.
  static const Rule kRules[] = {
      {Coff::code, true, "code"},
      {Coff::idata, false, "initialized data"},
      {Coff::udata, false, "uninitialized data"},
      {Coff::romdata, true, "initialized rom data"},
  };
  for (const auto& desc : cSectionDescs) {
    auto known = cSections.find(desc.getName());
    if (known == cSections.end() || !known->second.typed) continue;
    for (const auto& rule : kRules) {
      if (rule.type != known->second.type) continue;
      bool given = rule.forbidsRam ? !desc.getRunMemory().empty() : !desc.getLoadMemory().empty();
      // Example: a code section given RAM= yields "section 'x' contains code and can not have a
      // 'RAM' memory attribute specified in the linker command file."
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
