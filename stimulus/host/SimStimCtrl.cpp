#include "stimulus/host/SimStimCtrl.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "platform/com/OleString.h"

namespace stimhost {

namespace {

class StimSignal final : public com::Object<StimSignal, IStimSignal> {
 public:
  StimSignal(std::string name, uint32_t bits) : fName(std::move(name)), fBits(bits) {}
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

struct Entry {
  std::string name;
  uint32_t bits;
};

class EnumStimSignals final : public com::Object<EnumStimSignals, IEnumStimSignals> {
 public:
  explicit EnumStimSignals(std::vector<Entry> entries, size_t position = 0)
      : fEntries(std::move(entries)), fPosition(position) {}
  HRESULT Next(ULONG count, IStimSignal** items, ULONG* fetched) override {
    if (!items) return E_POINTER;
    ULONG done = 0;
    while (done < count && fPosition < fEntries.size()) {
      auto* s = new StimSignal(fEntries[fPosition].name, fEntries[fPosition].bits);
      s->AddRef();
      items[done++] = s;
      ++fPosition;
    }
    if (fetched) *fetched = done;
    return done == count ? S_OK : S_FALSE;
  }
  HRESULT Skip(ULONG count) override {
    fPosition = std::min(fEntries.size(), fPosition + count);
    return fPosition < fEntries.size() ? S_OK : S_FALSE;
  }
  HRESULT Reset() override {
    fPosition = 0;
    return S_OK;
  }
  HRESULT Clone(IEnumStimSignals** copy) override {
    if (!copy) return E_POINTER;
    auto* e = new EnumStimSignals(fEntries, fPosition);
    e->AddRef();
    *copy = e;
    return S_OK;
  }

 private:
  std::vector<Entry> fEntries;
  size_t fPosition;
};

std::string utf8(LPCOLESTR s) { return com::toUtf8(com::oleView(s)); }

}  // namespace

void SclLog::add(const std::string& entry) {
  fEntries.push_back(entry);
  // After the first failure the file is left alone: its end is already lost.
  if (!fFile.empty() && fWriteError.empty()) {
    errno = 0;
    std::ofstream out(fFile, std::ios::binary | std::ios::app);
    out << entry << "\n";
    out.close();
    if (!out) fWriteError = std::strerror(errno ? errno : EIO);
  }
  if (fListener) fListener(entry);
}

bool SclLog::setFile(const std::string& path) {
  errno = 0;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.close();
  if (!out) {
    fWriteError = std::strerror(errno ? errno : EIO);
    return false;
  }
  fFile = path;
  fWriteError.clear();
  return true;
}

HRESULT SimStimCtrl::GetStimNames(StimNameKind kind, IEnumStimSignals** names) {
  if (!names) return E_POINTER;
  *names = nullptr;
  std::vector<const Signal*> list;
  if (!fSignals || !fSignals->namesOfKind(static_cast<int>(kind), list)) return E_INVALIDARG;
  std::vector<Entry> entries;
  entries.reserve(list.size());
  for (const Signal* s : list) entries.push_back({s->name, s->width});
  auto* e = new EnumStimSignals(std::move(entries));
  e->AddRef();
  *names = e;
  return S_OK;
}

HRESULT SimStimCtrl::AttachSCL(LPCOLESTR sclFile) {
  if (!sclFile) return E_POINTER;
  fLog.add("AttachSCL " + utf8(sclFile));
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
