// The link: the fixed sequence of phases from loading the inputs to writing the
// executable and the map file. The first failure ends the link.
#include "linker/src/Linker.h"
#include "linker/src/MapFile.h"

bool Linker::run(std::string& error) {
  const bool linked = runPhases(error);
  if (!linked && cErrorMapDeferred) writeErrorMap();
  return linked;
}

bool Linker::runPhases(std::string& error) {
  if (cOutputFile.empty()) cOutputFile = "a.out";
  if (!findInputs(error) || !buildCoffs(error) || !buildLibs(error)) return false;
  // Every input is read: nothing is written before it is known that no output
  // replaces one.
  if (!reserveOutputs(error) || !importLibraryMembers(error)) return false;
  releaseLibraries();
  // Beyond this point no module is added.
  if (!verifyProcessor(error) || !verifyConfigurationSettings(error)) return false;
  if (!buildSectionAttribs(error) || !verifySectionDesc(error)) return false;
  mergeStringTbls();
  if (!buildExtSymDef(error) || !buildExtRefDef(error)) {
    writeErrorMapFile();
    return false;
  }
  // These end the process themselves on an error.
  if (actRecScnExists()) {
    buildCallGraph();
    buildInterferenceGraph();
    buildScnActivationRecordMap();
  }
  releaseReferenceDefs();
  bool mapped = mapSections(error);
  // The partial map helps most when a later step fails, so it is written now.
  writeErrorMapFile();
  if (!mapped) return false;
  if (!loadSections(error) || !buildInitTable(error)) return false;
  // Beyond this point every symbol value is final.
  if (!relocateSymbols(error) || !relocateLineInfo(error) || !resolveExternals(error))
    return false;
  releaseSymbolDefs();
  // Each module's table goes as soon as the executable has taken it.
  if (!verifyRelocations(error) || !patchSections(error)) return false;
  if (!buildOutputScnNum(error) || !buildOutputSymbolTbl(error)) return false;
  if (!buildOutputRawData(error)) return false;
  if (!buildOutputLineInfo(error)) return false;
  if (!addInitScnNames(error) || !buildOutputScnHdrs(error) || !buildOutputHdrs(error))
    return false;
  if (!buildOutputHoles(error)) return false;
  cOutput.preWrite();
  if (!cOutput.verify()) {
    error = "Internal Coff output file is corrupt.";
    return false;
  }
  if (!cOutput.write(kExecutableKind)) return false;
  if (cMapFile.empty()) return true;
  // The full map takes the place of a deferred partial one, failed or not: a
  // failure to write it is told once, by MapFile::write.
  cErrorMapDeferred = false;
  return MapFile::write(cMapFile, cOutput, calcProgMemSize(), cErrorMapFailure);
}
