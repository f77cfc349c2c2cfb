#include "stimulus/host/SimStimCtrl.h"

#include "platform/InputFile.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/OleString.h"
#include "stimulus/shared/ComponentWindow.h"
#include "stimulus/shared/StimFileKinds.h"

namespace stimhost {

namespace {

// A signal of the table, made the first time a list names it and kept by the
// simulator for every later list: the workbook asks for ten lists at start-up,
// mostly of the same registers, and a new object with its own copy of the name per name and list cost more than
// the rest of the batch run. The name is held as the table holds it (most fit
// the string itself) and widened as Name hands it out.
class StimSignal final : public com::Object<StimSignal, IStimSignal> {
 public:
  StimSignal(const std::string& name, uint32_t bits) : fName(name), fBits(bits) {}
  HRESULT Name(LPOLESTR* name) override {
    if (!name) return E_POINTER;
    *name = com::taskStringFromUtf8(fName);
    return *name ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT BitLen(uint32_t* bits) override {
    if (!bits) return E_POINTER;
    *bits = fBits;
    return S_OK;
  }

 private:
  std::string fName;
  uint32_t fBits;
};

// Holds a reference to each of its signals, so that it stays valid whatever
// happens to the simulator's table after it was made.
class EnumStimSignals final : public com::Object<EnumStimSignals, IEnumStimSignals> {
 public:
  explicit EnumStimSignals(std::vector<com::ComPtr<IStimSignal>> items, size_t position = 0)
      : fItems(std::move(items)), fPosition(position) {}
  HRESULT Next(ULONG count, IStimSignal** items, ULONG* fetched) override {
    if (!items) return E_POINTER;
    ULONG done = 0;
    while (done < count && fPosition < fItems.size()) {
      IStimSignal* s = fItems[fPosition++].get();
      s->AddRef();
      items[done++] = s;
    }
    if (fetched) *fetched = done;
    return done == count ? S_OK : S_FALSE;
  }
  HRESULT Skip(ULONG count) override {
    fPosition = std::min(fItems.size(), fPosition + count);
    return fPosition < fItems.size() ? S_OK : S_FALSE;
  }
  HRESULT Reset() override {
    fPosition = 0;
    return S_OK;
  }
  HRESULT Clone(IEnumStimSignals** copy) override {
    if (!copy) return E_POINTER;
    auto* e = new EnumStimSignals(fItems, fPosition);
    e->AddRef();
    *copy = e;
    return S_OK;
  }

 private:
  std::vector<com::ComPtr<IStimSignal>> fItems;
  size_t fPosition;
};

std::string utf8(LPCOLESTR s) { return com::toUtf8(com::oleView(s)); }

}  // namespace

void SclLog::add(const std::string& entry) {
  fEntries.push_back(entry);
  // One write an entry: a reader of the file meets whole entries. After the
  // first failure the file is left alone.
  if (fOut && fWriteError.empty() && !fOut->write(entry + "\n")) fWriteError = fOut->error();
  if (fListener) fListener(entry);
}

bool SclLog::setFile(const std::string& path, const std::string& shown) {
  auto out = std::make_unique<platform::OutputFile>();
  if (!out->openLog(path, stimkinds::kSclLog, shown)) {
    fWriteError = out->error();
    return false;
  }
  fOut = std::move(out);
  fFile = path;
  fShown = shown.empty() ? path : shown;
  fWriteError.clear();
  return true;
}

bool SclLog::finish() {
  if (!fOut) return fWriteError.empty();
  std::unique_ptr<platform::OutputFile> out = std::move(fOut);
  if (fWriteError.empty() && !out->commit()) fWriteError = out->error();
  return fWriteError.empty();
}

void SclLog::stopIfFile(const platform::FileIdentity& file) {
  if (!fOut || fOut->logFile() != file) return;
  fOut->discard();
  fOut.reset();
}

void SimStimCtrl::setSignals(const SignalTable* signals) {
  fSignals = signals;
  fObjects.clear();
}

HRESULT SimStimCtrl::GetStimNames(StimNameKind kind, IEnumStimSignals** names) {
  if (!names) return E_POINTER;
  *names = nullptr;
  if (!fSignals || !fSignals->namesOfKind(static_cast<int>(kind), fPicked)) return E_INVALIDARG;
  const Signal* first = fSignals->signals().data();
  fObjects.resize(fSignals->signals().size());
  std::vector<com::ComPtr<IStimSignal>> items;
  items.reserve(fPicked.size());
  for (const Signal* s : fPicked) {
    com::ComPtr<IStimSignal>& object = fObjects[static_cast<size_t>(s - first)];
    if (!object) object = new StimSignal(s->name, s->width);
    items.push_back(object);
  }
  auto* e = new EnumStimSignals(std::move(items));
  e->AddRef();
  *names = e;
  return S_OK;
}

HRESULT SimStimCtrl::AttachSCL(LPCOLESTR sclFile) {
  if (!sclFile) return E_POINTER;
  const std::string file = utf8(sclFile);
  // The simulator reads the file attached, where an import may merge SCL:
  // no file the run writes otherwise, the log among them. Refused, the log
  // takes no more entries: what the file held before its first one stays.
  platform::FileIdentity read;
  if (const std::string refusal = platform::noteInput(file, {file, stimkinds::kScl}, &read); !refusal.empty()) {
    fLog.stopIfFile(read);
    return com::reportError(CLSID{}, IStimCtrl::iid, com::toUtf16(refusal), kOutputRefused);
  }
  fLog.add("AttachSCL " + file);
  return S_OK;
}

HRESULT SimStimCtrl::DetachSCL() {
  fLog.add("DetachSCL");
  return S_OK;
}

HRESULT SimStimCtrl::AppendSCL(LPCOLESTR sclText) {
  if (!sclText) return E_POINTER;
  fLog.add("AppendSCL\n" + utf8(sclText));
  return S_OK;
}

HRESULT SimStimCtrl::IsSCLReservedWord(LPCOLESTR token, BOOL* isReserved) {
  if (!token || !isReserved) return E_POINTER;
  *isReserved = isSclReservedWord(utf8(token)) ? 1 : 0;
  return S_OK;
}

HRESULT SimStimCtrl::IsPinOrSFR(LPCOLESTR, BOOL*) { return E_NOTIMPL; }
HRESULT SimStimCtrl::GetSFRType(LPCOLESTR, uint32_t*) { return E_NOTIMPL; }

HRESULT SimStimCtrl::GetSFRFieldType(LPCOLESTR name, uint32_t* type, uint32_t* width) {
  if (!name || !type || !width) return E_POINTER;
  if (!fSignals || !fSignals->fieldType(utf8(name), *type, *width)) return E_FAIL;
  return S_OK;
}

HRESULT SimStimCtrl::GetSFRName(uint32_t address, LPOLESTR* name) {
  if (!name) return E_POINTER;
  *name = nullptr;
  auto reg = fSignals ? fSignals->registerAt(address) : std::nullopt;
  if (!reg) return E_FAIL;
  *name = com::taskStringFromUtf8(*reg);
  return *name ? S_OK : E_OUTOFMEMORY;
}

}  // namespace stimhost
