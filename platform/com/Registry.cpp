/*
 * Keeps a tree of keys and values under three fixed roots in memory, reads it from and writes it
 * to a line-based text file, and enforces per-root write denial for the whole process. Lookups
 * split a backslash path and walk case-insensitive maps from the root key. Every change method
 * checks the root's deny flag before touching the tree, and only makeKey and loadText create keys.
 * updateRegistry ties it together: it takes a file lock, loads, runs the caller's change, and
 * saves only when that change succeeded.
 */
#include "platform/com/Registry.h"

#include <atomic>
#include <cctype>
#include <cstdio>

#include "platform/Directory.h"
#include "platform/Environment.h"
#include "platform/FileLock.h"
#include "platform/OutputFile.h"
#include "platform/Path.h"
#include "platform/RunFiles.h"
#include "platform/Text.h"
#include "platform/TextLineReader.h"
#include "platform/TextWriter.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/OleString.h"

namespace com {

namespace {

// The exact first line loadText requires and text() writes; any other first line is refused as
// "not a registry file".
constexpr std::string_view kFileHeader = "KORVID REGISTRY 1";
// The registry is loaded and saved again at each change a run makes: its reads
// and writes are one kind, which may land on no other file of the run.
constexpr char kRegistryKind[] = "registry";

// Orders names ignoring case. is_transparent lets the maps look up a string_view without building
// a std::string, and an entry keeps the spelling that first created it.
struct CaseLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const {
    return platform::lessIgnoringCase(a, b);
  }
};

struct RootName {
  RegistryRoot root;
  const char* longName;
  const char* shortName;
};
// Listed in RegistryRoot's numeric order, because registryRootName indexes this array by the enum
// value and text() and dumpAll walk roots in this order.
constexpr RootName kRoots[] = {
    {RegistryRoot::ClassesRoot, "HKEY_CLASSES_ROOT", "HKCR"},
    {RegistryRoot::LocalMachine, "HKEY_LOCAL_MACHINE", "HKLM"},
    {RegistryRoot::CurrentUser, "HKEY_CURRENT_USER", "HKCU"},
};

// One deny flag per root, indexed by the enum value and shared by every Registry in the process;
// atomic so any thread may set or test it.
std::atomic<bool> gDenied[3];

const HRESULT kNotFound = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
const HRESULT kInvalidData = HRESULT_FROM_WIN32(ERROR_INVALID_DATA);

// The names of a key path; false for an empty name inside it or a control character.
bool splitKey(std::string_view key, std::vector<std::string_view>& parts) {
  // Example: "Software\Korvid" gives {"Software", "Korvid"}; "" gives no parts, meaning the root
  // itself; "A\\B", "\A" and "A\" fail on their empty part. The parts are views into `key` and
  // must not outlive it.
  parts.clear();
  if (key.empty()) return true;
  size_t start = 0;
  while (true) {
    size_t end = key.find('\\', start);
    std::string_view part = key.substr(start, end == std::string_view::npos ? end : end - start);
    if (part.empty()) return false;
    for (char c : part)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    parts.push_back(part);
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

// Example: a, tab, byte 0x01 becomes "a\t\x01" with the quotes. Bytes from 0x80 up pass unchanged,
// so UTF-8 text survives.
std::string quote(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          char buf[5];
          std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned char>(c));
          out += buf;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

// Reads a quoted text at `pos` (advancing past it); false when malformed.
bool unquote(std::string_view line, size_t& pos, std::string& out) {
  // The inverse of quote. On success `pos` sits just past the closing quote. A missing closing
  // quote, a dangling backslash or an unknown escape fails and leaves `out` partly filled.
  out.clear();
  if (pos >= line.size() || line[pos] != '"') return false;
  for (++pos; pos < line.size(); ++pos) {
    char c = line[pos];
    if (c == '"') {
      ++pos;
      return true;
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++pos >= line.size()) return false;
    switch (line[pos]) {
      case '\\': out += '\\'; break;
      case '"': out += '"'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'x': {
        // \x needs two hex digits, at pos+1 and pos+2, and a character after them for the closing
        // quote; \x7F yields byte 0x7F.
        if (pos + 2 >= line.size()) return false;
        int hi = std::isxdigit(static_cast<unsigned char>(line[pos + 1]));
        int lo = std::isxdigit(static_cast<unsigned char>(line[pos + 2]));
        if (!hi || !lo) return false;
        out += static_cast<char>(std::stoi(std::string(line.substr(pos + 1, 2)), nullptr, 16));
        pos += 2;
        break;
      }
      default: return false;
    }
  }
  return false;
}

// Reads the form writeKey prints: "0a,ff" gives {0x0a, 0xff} and empty text gives no bytes. A
// trailing comma, a lone digit or a space fails.
bool parseHexBytes(std::string_view text, std::vector<uint8_t>& out) {
  out.clear();
  if (text.empty()) return true;
  size_t pos = 0;
  while (true) {
    if (pos + 2 > text.size() || !std::isxdigit(static_cast<unsigned char>(text[pos])) ||
        !std::isxdigit(static_cast<unsigned char>(text[pos + 1])))
      return false;
    out.push_back(static_cast<uint8_t>(std::stoi(std::string(text.substr(pos, 2)), nullptr, 16)));
    pos += 2;
    if (pos == text.size()) return true;
    if (text[pos] != ',') return false;
    ++pos;
  }
}

}  // namespace

// Owns its subkeys through unique_ptr, so erasing one map entry frees the whole subtree below it.
struct Registry::Key {
  std::map<std::string, RegistryValue, CaseLess> values;
  std::map<std::string, std::unique_ptr<Key>, CaseLess> subkeys;
};

namespace {

// Writes a "[path]" line, the key's values, then each subkey depth-first, sorted by the maps'
// case-insensitive order. The header appears even for a key without values, so empty keys survive
// a save and reload.
void writeKey(const Registry::Key& key, const std::string& path, platform::TextWriter& out) {
  out << '[' << path << "]\n";
  for (const auto& [name, value] : key.values) {
    // The empty (default) name is written as a bare @, which loadText maps back to ""; every other
    // name is quoted, so a value named "@" stays distinct.
    out << (name.empty() ? std::string("@") : quote(name)) << '=';
    if (value.type == RegistryValue::Type::String) {
      out << quote(value.text);
    } else {
      out << "hex:";
      for (size_t i = 0; i < value.bytes.size(); ++i) {
        char buf[4];
        // Example: bytes {1, 255} print as "hex:01,ff"; no bytes print as "hex:".
        std::snprintf(buf, sizeof buf, i ? ",%02x" : "%02x", value.bytes[i]);
        out << buf;
      }
    }
    out << '\n';
  }
  for (const auto& [name, sub] : key.subkeys) writeKey(*sub, path + "\\" + name, out);
}

}  // namespace

bool parseRegistryRoot(std::string_view text, RegistryRoot& root) {
  for (const RootName& r : kRoots) {
    if (platform::equalIgnoringCase(text, r.longName) || platform::equalIgnoringCase(text, r.shortName)) {
      root = r.root;
      return true;
    }
  }
  return false;
}

const char* registryRootName(RegistryRoot root) { return kRoots[static_cast<int>(root)].longName; }

void setRegistryWriteDenied(RegistryRoot root, bool denied) {
  gDenied[static_cast<int>(root)] = denied;
}
bool isRegistryWriteDenied(RegistryRoot root) { return gDenied[static_cast<int>(root)]; }

Registry::Registry() {
  // fRoots is never null after construction, which find and makeKey rely on.
  for (auto& r : fRoots) r = std::make_unique<Key>();
}
Registry::~Registry() = default;

std::string Registry::defaultPath() {
  // An override counts only when non-empty. With HOME unset, the fallback becomes
  // "/.config/korvid/registry".
  if (auto p = platform::environmentVariable("KORVID_REGISTRY"); p && !p->empty()) return *p;
  std::string config;
  if (auto x = platform::environmentVariable("XDG_CONFIG_HOME"); x && !x->empty()) config = *x;
  else config = platform::environmentVariable("HOME").value_or("") + "/.config";
  return config + "/korvid/registry";
}

HRESULT Registry::load(const std::string& path) {
  // fPath is set before the read, so error messages and a later save use this path even when the
  // read fails.
  fPath = path;
  fError.clear();
  for (auto& r : fRoots) r = std::make_unique<Key>();
  // A missing file loads as an empty registry, and save() later creates it.
  if (!platform::fileExists(path)) return S_OK;
  std::string text;
  const platform::ReadResult read =
      platform::readRegularFile(path, text, platform::kMaxTextFileSize, nullptr, {path, kRegistryKind});
  if (read != platform::ReadResult::read) {
    // A read the run's file rules refused carries their message; other failures name the file.
    // Both return access denied, not invalid data.
    fError = read == platform::ReadResult::refused ? platform::runFiles().refusedRead()
                                                   : "cannot read " + path + ": " + platform::textFileFailure(path);
    return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
  }
  return loadText(text);
}

HRESULT Registry::loadText(std::string_view text) {
  // Starts from an empty tree, so loading into a used Registry replaces its contents instead of
  // merging.
  for (auto& r : fRoots) r = std::make_unique<Key>();
  const std::string& path = fPath;
  platform::TextLineReader in(text);
  std::string_view line;
  int lineNo = 0;
  Key* current = nullptr;
  // Every parse error records "path:line: reason" and empties the tree again, so a half-read file
  // leaves no partial keys behind.
  auto bad = [&](const char* why) {
    fError = path + ":" + std::to_string(lineNo) + ": " + why;
    for (auto& r : fRoots) r = std::make_unique<Key>();
    return kInvalidData;
  };
  while (in.next(line)) {
    ++lineNo;
    if (lineNo == 1) {
      if (line != kFileHeader) return bad("not a registry file");
      continue;
    }
    if (line.empty()) continue;
    if (line.front() == '[') {
      // Needs at least "[x]", so "[]" and a line missing its closing bracket fail.
      if (line.back() != ']' || line.size() < 3) return bad("malformed key line");
      std::string_view full(line);
      full = full.substr(1, full.size() - 2);
      size_t sep = full.find('\\');
      RegistryRoot root;
      if (!parseRegistryRoot(full.substr(0, sep), root)) return bad("unknown root");
      std::string_view sub = sep == std::string_view::npos ? "" : full.substr(sep + 1);
      // Example: for [HKCU\Software\Korvid], "HKCU" is parsed as the root and "Software\Korvid" is
      // created with its parents; a line naming only the root selects the root key. makeKey skips
      // the deny check, and a repeated key line returns the same key, so its values merge.
      current = makeKey(root, sub);
      if (!current) return bad("malformed key name");
      continue;
    }
    if (!current) return bad("value outside a key");
    size_t pos = 0;
    std::string name;
    if (line[0] == '@') {
      pos = 1;
    } else if (!unquote(line, pos, name)) {
      return bad("malformed value name");
    }
    if (pos >= line.size() || line[pos] != '=') return bad("missing '='");
    ++pos;
    RegistryValue value;
    // "hex:" right after '=' makes a binary value running to the line end. Anything else must be
    // one quoted string ending exactly at the line end.
    if (line.compare(pos, 4, "hex:") == 0) {
      value.type = RegistryValue::Type::Binary;
      if (!parseHexBytes(std::string_view(line).substr(pos + 4), value.bytes))
        return bad("malformed binary value");
    } else if (!unquote(line, pos, value.text) || pos != line.size()) {
      return bad("malformed string value");
    }
    // A repeated value name overwrites the earlier value.
    current->values[name] = std::move(value);
  }
  // A text with no lines fails, but a header alone is a valid empty registry.
  if (lineNo == 0) return bad("empty file");
  return S_OK;
}

std::string Registry::text() const {
  platform::TextWriter out;
  out << kFileHeader << '\n';
  // Roots get no "[...]" line here; each walk starts at a root's subkeys, written under the root's
  // long name.
  for (const RootName& r : kRoots) {
    const Key& root = *fRoots[static_cast<int>(r.root)];
    for (const auto& [name, sub] : root.subkeys)
      writeKey(*sub, std::string(r.longName) + "\\" + name, out);
  }
  return out.take();
}

HRESULT Registry::save() {
  int ignored = 0;  // the write below tells what went wrong
  std::string dir = platform::directoryOf(fPath);
  if (!dir.empty()) platform::createDirectories(dir, ignored);
  // writeWholeFile leaves its reason in fError, which is then prefixed with the path.
  if (!platform::writeWholeFile(fPath, text(), fError, kRegistryKind)) {
    fError = "cannot write " + fPath + ": " + fError;
    return HRESULT_FROM_WIN32(ERROR_CANTWRITE);
  }
  return S_OK;
}

// Creates nothing: a missing part and an invalid path both give nullptr, so callers report either
// as not found. It can return a mutable Key* from a const method because fRoots holds unique_ptrs.
Registry::Key* Registry::find(RegistryRoot root, std::string_view key) const {
  std::vector<std::string_view> parts;
  if (!splitKey(key, parts)) return nullptr;
  Key* k = fRoots[static_cast<int>(root)].get();
  for (std::string_view part : parts) {
    auto it = k->subkeys.find(part);
    if (it == k->subkeys.end()) return nullptr;
    k = it->second.get();
  }
  return k;
}

HRESULT Registry::checkWrite(RegistryRoot root) const {
  return isRegistryWriteDenied(root) ? E_ACCESSDENIED : S_OK;
}

// An existing part keeps its stored case. Example: "SOFTWARE\x" under an existing "Software" adds
// x beneath "Software".
Registry::Key* Registry::makeKey(RegistryRoot root, std::string_view key) {
  std::vector<std::string_view> parts;
  if (!splitKey(key, parts)) return nullptr;
  Key* k = fRoots[static_cast<int>(root)].get();
  for (std::string_view part : parts) {
    auto it = k->subkeys.find(part);
    if (it == k->subkeys.end())
      it = k->subkeys.emplace(std::string(part), std::make_unique<Key>()).first;
    k = it->second.get();
  }
  return k;
}

HRESULT Registry::createKey(RegistryRoot root, std::string_view key) {
  // The deny check comes first, so a denied root gives E_ACCESSDENIED even for a malformed path.
  if (HRESULT hr = checkWrite(root); FAILED(hr)) return hr;
  return makeKey(root, key) ? S_OK : E_INVALIDARG;
}

bool Registry::keyExists(RegistryRoot root, std::string_view key) const {
  return find(root, key) != nullptr;
}

HRESULT Registry::setString(RegistryRoot root, std::string_view key, std::string_view name,
                            std::string_view value) {
  if (HRESULT hr = checkWrite(root); FAILED(hr)) return hr;
  // Uses find, not makeKey: setting a value never creates its key.
  Key* k = find(root, key);
  if (!k) return kNotFound;
  RegistryValue v;
  v.text = std::string(value);
  // An existing name keeps its stored spelling; a new name is stored as given.
  auto it = k->values.find(name);
  if (it != k->values.end()) it->second = std::move(v);
  else k->values.emplace(std::string(name), std::move(v));
  return S_OK;
}

HRESULT Registry::setBinary(RegistryRoot root, std::string_view key, std::string_view name,
                            const std::vector<uint8_t>& bytes) {
  if (HRESULT hr = checkWrite(root); FAILED(hr)) return hr;
  Key* k = find(root, key);
  if (!k) return kNotFound;
  RegistryValue v;
  v.type = RegistryValue::Type::Binary;
  v.bytes = bytes;
  auto it = k->values.find(name);
  if (it != k->values.end()) it->second = std::move(v);
  else k->values.emplace(std::string(name), std::move(v));
  return S_OK;
}

HRESULT Registry::getValue(RegistryRoot root, std::string_view key, std::string_view name,
                           RegistryValue& value) const {
  Key* k = find(root, key);
  if (!k) return kNotFound;
  auto it = k->values.find(name);
  if (it == k->values.end()) return kNotFound;
  value = it->second;
  return S_OK;
}

HRESULT Registry::getString(RegistryRoot root, std::string_view key, std::string_view name,
                            std::string& value) const {
  RegistryValue v;
  HRESULT hr = getValue(root, key, name, v);
  if (FAILED(hr)) return hr;
  // A binary value is refused, not converted.
  if (v.type != RegistryValue::Type::String) return kInvalidData;
  value = std::move(v.text);
  return S_OK;
}

HRESULT Registry::deleteValue(RegistryRoot root, std::string_view key, std::string_view name) {
  if (HRESULT hr = checkWrite(root); FAILED(hr)) return hr;
  Key* k = find(root, key);
  if (!k) return kNotFound;
  return k->values.erase(std::string(name)) ? S_OK : kNotFound;
}

namespace {
// Splits "a\b\c" into the parent "a\b" and the last name "c".
void splitLast(std::string_view key, std::string_view& parent, std::string_view& last) {
  size_t sep = key.rfind('\\');
  parent = sep == std::string_view::npos ? std::string_view() : key.substr(0, sep);
  last = sep == std::string_view::npos ? key : key.substr(sep + 1);
}
}  // namespace

HRESULT Registry::deleteKey(RegistryRoot root, std::string_view key) {
  if (HRESULT hr = checkWrite(root); FAILED(hr)) return hr;
  Key* k = find(root, key);
  // The empty path, meaning the root itself, gives E_INVALIDARG; otherwise a missing key is not
  // found.
  if (!k || key.empty()) return key.empty() ? E_INVALIDARG : kNotFound;
  // Subkeys block the delete with E_ACCESSDENIED; values do not.
  if (!k->subkeys.empty()) return E_ACCESSDENIED;
  return deleteTree(root, key);
}

HRESULT Registry::deleteTree(RegistryRoot root, std::string_view key) {
  if (HRESULT hr = checkWrite(root); FAILED(hr)) return hr;
  if (key.empty()) return E_INVALIDARG;
  std::string_view parentPath, last;
  // Example: "a" splits into parent "" (the root) and last "a".
  splitLast(key, parentPath, last);
  Key* parent = find(root, parentPath);
  // Both lookups succeed only when `last` is a subkey of the parent, so the find below never
  // returns end().
  if (!parent || !find(root, key)) return kNotFound;
  parent->subkeys.erase(parent->subkeys.find(last));
  return S_OK;
}

std::vector<std::string> Registry::subkeyNames(RegistryRoot root, std::string_view key) const {
  std::vector<std::string> names;
  // A missing key gives an empty list, the same as a key without subkeys.
  if (Key* k = find(root, key))
    for (const auto& entry : k->subkeys) names.push_back(entry.first);
  return names;
}

std::vector<std::string> Registry::valueNames(RegistryRoot root, std::string_view key) const {
  std::vector<std::string> names;
  if (Key* k = find(root, key))
    for (const auto& entry : k->values) names.push_back(entry.first);
  return names;
}

HRESULT Registry::dump(RegistryRoot root, std::string_view key, platform::TextWriter& out) const {
  Key* k = find(root, key);
  if (!k) return kNotFound;
  std::string path = registryRootName(root);
  // The header uses the path as the caller spelled it, not the stored case.
  if (!key.empty()) path += "\\" + std::string(key);
  writeKey(*k, path, out);
  return S_OK;
}

void Registry::dumpAll(platform::TextWriter& out) const {
  // Unlike text(), each root is dumped from the root key itself, so its "[HKEY_...]" line and any
  // values on the root are written too.
  for (const RootName& r : kRoots) dump(r.root, "", out);
}

HRESULT updateRegistry(const std::function<HRESULT(Registry&)>& change, const std::string& path) {
  const std::string file = path.empty() ? Registry::defaultPath() : path;
  // Another process's change between this load and save would be lost.
  int ignored = 0;  // the lock or the save below tells what went wrong
  // The folder is made before the lock is taken on the file's path; failures are left for the lock
  // or the save to show.
  if (std::string dir = platform::directoryOf(file); !dir.empty()) platform::createDirectories(dir, ignored);
  // Held until return, covering load, change and save.
  platform::FileLock lock(file);
  Registry registry;
  // The file's own failures carry their reason as the error info.
  auto fileFailure = [&](HRESULT code) { return reportError(GUID{}, GUID{}, toUtf16(registry.error()), code); };
  HRESULT hr = registry.load(file);
  if (FAILED(hr)) return fileFailure(hr);
  hr = change(registry);
  // A failed change returns its own code without saving, and reports no registry error.
  if (FAILED(hr)) return hr;
  HRESULT saved = registry.save();
  // On success the change's own code is returned, so a success code other than S_OK passes
  // through.
  return FAILED(saved) ? fileFailure(saved) : hr;
}

}  // namespace com
