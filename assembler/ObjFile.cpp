// The object file as a whole: its headers, and the joining of sections, raw data,
// relocations, line numbers, symbols and strings into one file after pass 2.
#include "assembler/ObjFile.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>

#include "assembler/NewTypes.h"
#include "assembler/ObjFileInternal.h"
#include "assembler/OutputKinds.h"
#include "assembler/ToolBox.h"
#include "platform/ByteOrder.h"
#include "platform/Path.h"

namespace brevik {

CurrentSectionInfo CurrentSection;
ObjectWriterState Writer;

namespace {

constexpr uint32_t kVersionStamp = 50100;  // version 5.01
constexpr uint16_t kGenericExtendedProcessor = 0x4620;

// The file goes out in pieces through one buffer of bounded size: the object
// image is never held whole beside the tables it is made from. The buffer is not
// cleared, and a small object's is no larger than the object.
class ImageWriter {
 public:
  ImageWriter(platform::OutputFile& output, size_t imageSize)
      : fOutput(output), fChunk(std::min(kMostChunk, imageSize)),
        fBuffer(std::make_unique_for_overwrite<uint8_t[]>(fChunk)) {}
  ~ImageWriter() { flush(); }

  // Each record's encoder fills all `size` bytes of it.
  template <class Record>
  void put(const Record& record, size_t size) {
    if (fChunk - fFill < size) flush();
    encode(record, fBuffer.get() + fFill);
    fFill += size;
  }

  void bytes(const uint8_t* data, size_t n) {
    if (fChunk - fFill < n) flush();
    if (n > fChunk) {
      fOutput.write(data, n);
    } else if (n != 0) {
      std::memcpy(fBuffer.get() + fFill, data, n);
      fFill += n;
    }
  }

  void flush() {
    if (fFill != 0) fOutput.write(fBuffer.get(), fFill);
    fFill = 0;
  }

 private:
  static constexpr size_t kMostChunk = 64 * 1024;
  platform::OutputFile& fOutput;
  const size_t fChunk;
  std::unique_ptr<uint8_t[]> fBuffer;
  size_t fFill = 0;
};

// Section pointers become file offsets; a pointer to nothing stays 0.
void PlaceSection(scnhdr& header, uint32_t rawBase, uint32_t relocBase, uint32_t lineBase) {
  if (header.s_size == 0 || (header.s_flags & STYP_BSS)) header.s_scnptr = 0;
  else header.s_scnptr += rawBase;
  header.s_relptr = header.s_nreloc == 0 ? 0 : header.s_relptr + relocBase;
  header.s_lnnoptr = header.s_nlnno == 0 ? 0 : header.s_lnnoptr + lineBase;
}

void CompleteSectionSymbols() {
  for (const ObjectSection& section : Writer.Sections) {
    size_t auxIndex = size_t(section.SymbolIndex) + 1;
    if (section.SymbolIndex < 0 || auxIndex >= Writer.Symbols.size()) continue;
    aux_scn aux{};
    aux.x_scnlen = section.Header.s_size;
    aux.x_nreloc = section.Header.s_nreloc;
    aux.x_nlinno = section.Header.s_nlnno;
    Writer.Symbols[auxIndex] = auxEntry(aux);
  }
}

void WriteImage(platform::OutputFile& output) {
  uint32_t rawBase = uint32_t(FILHSZ + OPTHSZ + SCNHSZ * Writer.Sections.size());
  uint32_t relocBase = rawBase + uint32_t(Writer.Content.size());
  uint32_t lineBase = relocBase + uint32_t(Writer.Relocations.size() * RELSZ);
  uint32_t symbolBase = lineBase + uint32_t(Writer.LineNumbers.size() * LINESZ);
  const size_t stringsEnd = size_t(symbolBase) + Writer.Symbols.size() * SYMESZ + 4 + Writer.Strings.size();
  ImageWriter image(output, stringsEnd);

  filehdr& file = Writer.FileHeader;
  file.f_nscns = uint16_t(Writer.Sections.size());
  file.f_symptr = symbolBase;
  file.f_nsyms = uint32_t(Writer.Symbols.size());
  if (Options.ExtendedMode == 1 && Run.Processor.GenericEnhanced)
    Writer.OptHeader.proc_type = kGenericExtendedProcessor;
  image.put(file, FILHSZ);
  image.put(Writer.OptHeader, OPTHSZ);
  for (ObjectSection& section : Writer.Sections) {
    PlaceSection(section.Header, rawBase, relocBase, lineBase);
    image.put(section.Header, SCNHSZ);
  }
  CompleteSectionSymbols();
  image.bytes(Writer.Content.data(), Writer.Content.size());
  for (const reloc& entry : Writer.Relocations) image.put(entry, RELSZ);
  for (const coff_lineno& entry : Writer.LineNumbers) image.put(entry, LINESZ);
  for (const syment& entry : Writer.Symbols) image.put(entry, SYMESZ);
  uint8_t length[4];
  platform::putLE32(length, uint32_t(4 + Writer.Strings.size()));
  image.bytes(length, 4);
  image.bytes(reinterpret_cast<const uint8_t*>(Writer.Strings.data()), Writer.Strings.size());
}

}  // namespace

void ResetObjectWriter() {
  Writer = ObjectWriterState();
  Writer.FileHeader.f_magic = F_MAGIC;
  Writer.FileHeader.f_opthdr = uint16_t(OPTHSZ);
  Writer.OptHeader.magic = OPTMAGIC;
  Writer.OptHeader.vstamp = kVersionStamp;
  CurrentSection = CurrentSectionInfo();
  DataByteLocation = 0;
}

bool OpenObjectFile(const std::string& path, std::string& why) {
  // A processor chosen by /p has set the header already; only the parts go.
  filehdr file = Writer.FileHeader;
  opthdr opt = Writer.OptHeader;
  ResetObjectWriter();
  Writer.FileHeader.f_flags = file.f_flags;
  Writer.OptHeader.proc_type = opt.proc_type;
  Writer.OptHeader.rom_width_bits = opt.rom_width_bits;
  Writer.OptHeader.ram_width_bits = opt.ram_width_bits;
  Writer.FileHeader.f_timdat = CoffTimeStamp();
  Writer.FileName = path;
  Writer.Output = std::make_unique<platform::OutputFile>();
  if (Writer.Output->open(path, kObjectKind)) {
    Writer.Output->setUnbuffered();  // the image writer hands over whole chunks
    return true;
  }
  why = Writer.Output->error();
  return false;
}

std::string GetObjectFileName() { return Writer.FileName; }

void SetProcessorHeader(uint16_t processorCode, int romWidth, int ramWidth, bool generic) {
  Writer.OptHeader.proc_type = processorCode;
  Writer.OptHeader.rom_width_bits = uint32_t(romWidth);
  Writer.OptHeader.ram_width_bits = uint32_t(ramWidth);
  if (generic) Writer.FileHeader.f_flags |= F_GENERIC;
  if (Options.ExtendedMode == 1) Writer.FileHeader.f_flags |= F_EXTENDED;
}

bool WriteObjectFile() {
  CloseSection();
  WriteEofSymbol();
  if (!Writer.Output) return false;
  // A module with errors is never written, so an older object file stays whole.
  if (Pass.ErrorCount > 0 || Run.AbortAssembly) return true;
  std::unique_ptr<platform::OutputFile> output = std::move(Writer.Output);
  WriteImage(*output);
  Writer.Committed = output->commit();
  if (!Writer.Committed) CannotWriteBox(*output, "object file");
  Writer.Sections.clear();
  return Writer.Committed;
}

void DeleteObjectFile() {
  if (Writer.Output) {
    Writer.Output->discard();
    Writer.Output.reset();
  }
  if (Writer.Committed) {
    std::error_code ignored;
    std::filesystem::remove(platform::toNativePath(Writer.FileName), ignored);
    Writer.Committed = false;
  }
}

}  // namespace brevik
