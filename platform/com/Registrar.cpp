/*
 * Turns a registration script into registry changes in two passes. Parser first tokenizes the
 * text, substituting %NAME% from the replacement table, and builds a tree of ScriptRoot and
 * ScriptKey records. Only when the whole script parses does runRegistrationScript walk that tree,
 * with installKey creating keys parent first or removeKey deleting them children first. The type
 * library record is written or removed by separate functions. registerServer and unregisterServer
 * run the script and then the record inside one updateRegistry call.
 */
#include "platform/com/Registrar.h"

#include <cctype>
#include <memory>
#include <vector>

#include "platform/Path.h"

namespace com {

namespace {

// --- Parsing -----------------------------------------------------------------

struct ScriptKey {
  // On install, ForceRemove deletes an existing tree before recreating the key. On removal,
  // ForceRemove deletes the whole tree, and NoRemove keeps the key and its values but still visits
  // its subkeys.
  enum class Kind { Plain, NoRemove, ForceRemove } kind = Kind::Plain;
  std::string name;
  // Separates a key with no default from one whose default is the empty text `= s ''`.
  bool hasDefault = false;
  std::string defaultValue;
  // Named values from `val` lines inside this key's braces, in script order.
  std::vector<std::pair<std::string, std::string>> values;
  std::vector<ScriptKey> subkeys;
};

struct ScriptRoot {
  RegistryRoot root;
  std::vector<ScriptKey> keys;
};

// What the registry takes as one key name: not empty, no "\\", no control character.
bool isValidKeyName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name)
    if (c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return true;
}

struct Token {
  // Word is unquoted text after %NAME% replacement, and Quoted is the text between quotes. End
  // also comes back after an unterminated quote, so callers must check the error first.
  enum class Type { Word, Quoted, Open, Close, Equals, End } type;
  std::string text;
};

class Parser {
 public:
  Parser(std::string_view script, const Replacements& replacements)
      : fText(script), fReplacements(replacements) {}

  // Reads roots until the end of the text. Each root needs a recognised root word and an opening
  // brace. Its keys are parsed without a values list, so a `val` directly under a root is
  // rejected.
  bool parse(std::vector<ScriptRoot>& roots) {
    while (true) {
      Token t = next();
      // next() can record an error (a bad %NAME% or an open quote) while still returning a token,
      // so the error is checked before the token is trusted.
      if (!fError.empty()) return false;
      if (t.type == Token::Type::End) return true;
      ScriptRoot root;
      if (t.type != Token::Type::Word || !parseRegistryRoot(t.text, root.root))
        return fail("a root key (HKCR, HKLM, HKCU) expected, found '" + t.text + "'");
      if (!expect(Token::Type::Open, "'{'") || !parseKeys(root.keys)) return false;
      roots.push_back(std::move(root));
    }
  }
  const std::string& error() const { return fError; }

 private:
  bool fail(std::string why) {
    // Only the first failure is kept, so the errors returned while parsing unwinds do not replace
    // the line and reason of the original cause.
    if (fError.empty()) fError = "line " + std::to_string(fLine) + ": " + why;
    return false;
  }

  Token next() {
    while (fPos < fText.size() && std::isspace(static_cast<unsigned char>(fText[fPos]))) {
      if (fText[fPos] == '\n') ++fLine;
      ++fPos;
    }
    if (fPos >= fText.size()) return {Token::Type::End, ""};
    char c = fText[fPos];
    // A braced GUID is a key name, not the start of a block.
    GUID unused;
    // A braced GUID is 38 characters (32 hex digits, 4 hyphens, 2 braces). It is taken whole as a
    // word and skips %NAME% replacement.
    if (c == '{' && fPos + 38 <= fText.size() && parseGuid(fText.substr(fPos, 38), unused)) {
      fPos += 38;
      return {Token::Type::Word, std::string(fText.substr(fPos - 38, 38))};
    }
    if (c == '{' || c == '}' || c == '=') {
      ++fPos;
      return {c == '{' ? Token::Type::Open : c == '}' ? Token::Type::Close : Token::Type::Equals,
              std::string(1, c)};
    }
    if (c == '\'') return quoted();
    size_t start = fPos;
    // A word stops at whitespace, a brace, '=' or a quote, so `Name=s` yields three tokens: Name,
    // '=' and s.
    while (fPos < fText.size() && !std::isspace(static_cast<unsigned char>(fText[fPos])) &&
           fText[fPos] != '{' && fText[fPos] != '}' && fText[fPos] != '=' && fText[fPos] != '\'')
      ++fPos;
    // Bare words get %NAME% replacement as quoted texts do, so a key name can be %MODULE%.
    return {Token::Type::Word, replace(fText.substr(start, fPos - start))};
  }

  Token quoted() {
    std::string raw;
    for (++fPos; fPos < fText.size(); ++fPos) {
      if (fText[fPos] == '\'') {
        // A doubled quote inside quotes stands for one quote: 'it''s' reads as it's.
        if (fPos + 1 < fText.size() && fText[fPos + 1] == '\'') {
          raw += '\'';
          ++fPos;
          continue;
        }
        ++fPos;
        return {Token::Type::Quoted, replace(raw)};
      }
      // Newlines inside quoted text still advance the line count used in error messages.
      if (fText[fPos] == '\n') ++fLine;
      raw += fText[fPos];
    }
    fail("unterminated quoted text");
    return {Token::Type::End, ""};
  }

  // %NAME% from the table, %% as "%".
  std::string replace(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '%') {
        out += text[i];
        continue;
      }
      size_t end = text.find('%', i + 1);
      if (end == std::string_view::npos) {
        fail("unterminated %NAME%");
        return out;
      }
      std::string name(text.substr(i + 1, end - i - 1));
      if (name.empty()) {
        out += '%';
      } else if (auto it = fReplacements.find(name); it != fReplacements.end()) {
        out += it->second;
      } else {
        fail("no replacement for %" + name + "%");
      }
      // Jumping to the closing '%' lets the loop's increment step past it, so the next '%' opens a
      // new name.
      i = end;
    }
    return out;
  }

  bool expect(Token::Type type, const char* what) {
    Token t = next();
    if (t.type != type) return fail(std::string(what) + " expected, found '" + t.text + "'");
    return true;
  }

  bool isName(const Token& t) { return t.type == Token::Type::Word || t.type == Token::Type::Quoted; }

  // `= s 'text'` after the "=" has been read.
  bool parseStringValue(std::string& value) {
    Token type = next();
    if (type.type != Token::Type::Word || (type.text != "s" && type.text != "S"))
      return fail("only string values (s) are supported, found '" + type.text + "'");
    Token v = next();
    if (v.type != Token::Type::Quoted) return fail("a quoted value expected");
    value = v.text;
    return true;
  }

  // Keys and named values up to the closing brace.
  bool parseKeys(std::vector<ScriptKey>& keys, std::vector<std::pair<std::string, std::string>>* values = nullptr) {
    while (true) {
      Token t = next();
      if (!fError.empty()) return false;
      if (t.type == Token::Type::Close) return true;
      if (t.type == Token::Type::End) return fail("'}' missing");
      if (!isName(t)) return fail("a key name expected, found '" + t.text + "'");
      // Only the bare word val starts a named value; a quoted 'val' is an ordinary key called val.
      if (t.type == Token::Type::Word && t.text == "val") {
        if (!values) return fail("a named value directly under a root");
        Token name = next();
        if (!isName(name)) return fail("a value name expected");
        std::string value;
        if (!expect(Token::Type::Equals, "'='") || !parseStringValue(value)) return false;
        values->emplace_back(name.text, value);
        continue;
      }
      ScriptKey key;
      if (t.type == Token::Type::Word && (t.text == "NoRemove" || t.text == "ForceRemove")) {
        key.kind = t.text == "NoRemove" ? ScriptKey::Kind::NoRemove : ScriptKey::Kind::ForceRemove;
        t = next();
        if (!isName(t)) return fail("a key name expected after " + std::string(t.text));
      }
      key.name = t.text;
      if (!isValidKeyName(key.name)) return fail("invalid key name '" + key.name + "'");
      // What follows the name: "=", "{", or the next item.
      size_t save = fPos;
      int saveLine = fLine;
      Token after = next();
      if (after.type == Token::Type::Equals) {
        if (!parseStringValue(key.defaultValue)) return false;
        key.hasDefault = true;
        // The save point moves past the default value, so a token after `= s 'text'` that is not
        // '{' is put back at the right place.
        save = fPos;
        saveLine = fLine;
        after = next();
      }
      if (after.type == Token::Type::Open) {
        // The key's own values list is passed down, so `val` lines inside these braces attach to
        // this key.
        if (!parseKeys(key.subkeys, &key.values)) return false;
      } else {
        fPos = save;
        fLine = saveLine;
      }
      keys.push_back(std::move(key));
    }
  }

  std::string_view fText;
  const Replacements& fReplacements;
  size_t fPos = 0;
  int fLine = 1;
  std::string fError;
};

// --- Applying ----------------------------------------------------------------

HRESULT installKey(Registry& reg, RegistryRoot root, const std::string& parent,
                   const ScriptKey& key) {
  // Top-level keys of a root use their name alone; deeper keys are joined to the parent with a
  // backslash.
  std::string path = parent.empty() ? key.name : parent + "\\" + key.name;
  HRESULT hr = S_OK;
  // Deleting an existing tree first means subkeys and values the script does not name are gone
  // after the reinstall.
  if (key.kind == ScriptKey::Kind::ForceRemove && reg.keyExists(root, path))
    hr = reg.deleteTree(root, path);
  // Each step runs only while hr is a success, so the first failure skips the remaining values and
  // subkeys and is what gets returned.
  if (SUCCEEDED(hr)) hr = reg.createKey(root, path);
  if (SUCCEEDED(hr) && key.hasDefault) hr = reg.setString(root, path, "", key.defaultValue);
  for (const auto& [name, value] : key.values)
    if (SUCCEEDED(hr)) hr = reg.setString(root, path, name, value);
  for (const ScriptKey& sub : key.subkeys)
    if (SUCCEEDED(hr)) hr = installKey(reg, root, path, sub);
  return hr;
}

HRESULT removeKey(Registry& reg, RegistryRoot root, const std::string& parent,
                  const ScriptKey& key) {
  std::string path = parent.empty() ? key.name : parent + "\\" + key.name;
  // A missing key counts as removed, so unregistering an already removed script still succeeds.
  if (!reg.keyExists(root, path)) return S_OK;
  // ForceRemove deletes the tree without visiting its subkeys one by one.
  if (key.kind == ScriptKey::Kind::ForceRemove) return reg.deleteTree(root, path);
  // Subkeys are removed first so that the emptiness check below sees what the script left behind.
  for (const ScriptKey& sub : key.subkeys)
    if (HRESULT hr = removeKey(reg, root, path, sub); FAILED(hr)) return hr;
  if (key.kind == ScriptKey::Kind::NoRemove) return S_OK;
  for (const auto& value : key.values) {
    HRESULT hr = reg.deleteValue(root, path, value.first);
    // A value that is already gone is not an error; any other failure stops the removal.
    if (FAILED(hr) && hr != HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)) return hr;
  }
  // The key is kept while any subkey remains, including subkeys the script never named.
  if (!reg.subkeyNames(root, path).empty()) return S_OK;  // someone else's keys live below
  return reg.deleteKey(root, path);
}

}  // namespace

HRESULT runRegistrationScript(Registry& registry, std::string_view script,
                              const Replacements& replacements, bool install, std::string& error) {
  std::vector<ScriptRoot> roots;
  Parser parser(script, replacements);
  // The whole script is parsed before anything changes, so a malformed script leaves `registry`
  // untouched.
  if (!parser.parse(roots)) {
    error = parser.error();
    return E_INVALIDARG;
  }
  for (const ScriptRoot& root : roots) {
    for (const ScriptKey& key : root.keys) {
      HRESULT hr = install ? installKey(registry, root.root, "", key)
                           : removeKey(registry, root.root, "", key);
      // Stops at the first failing key. Keys handled before it are already changed on `registry`,
      // so only discarding that registry undoes them.
      if (FAILED(hr)) return hr;
    }
  }
  return S_OK;
}

namespace {
std::string versionText(const TypeLibRecord& r) {
  // Example: major 3 and minor 22 give "3.22".
  return std::to_string(r.major) + "." + std::to_string(r.minor);
}
}  // namespace

HRESULT registerTypeLib(Registry& reg, const TypeLibRecord& record, const std::string& modulePath) {
  const RegistryRoot cr = RegistryRoot::ClassesRoot;
  std::string libid = formatGuid(record.libid);
  std::string version = "TypeLib\\" + libid + "\\" + versionText(record);
  std::string dir = platform::directoryOf(modulePath);
  // Every create and set below is chained on hr, so the first failure skips the rest (the
  // interface loop included) and is returned.
  HRESULT hr = reg.createKey(cr, version + "\\0\\win32");
  if (SUCCEEDED(hr)) hr = reg.createKey(cr, version + "\\FLAGS");
  if (SUCCEEDED(hr)) hr = reg.createKey(cr, version + "\\HELPDIR");
  if (SUCCEEDED(hr)) hr = reg.setString(cr, version, "", record.description);
  if (SUCCEEDED(hr)) hr = reg.setString(cr, version + "\\0\\win32", "", modulePath);
  if (SUCCEEDED(hr)) hr = reg.setString(cr, version + "\\FLAGS", "", "0");
  if (SUCCEEDED(hr)) hr = reg.setString(cr, version + "\\HELPDIR", "", dir);
  for (const TypeLibInterface& itf : record.interfaces) {
    // Each interface entry must point to a real IID, since it is dereferenced here.
    std::string key = "Interface\\" + formatGuid(*itf.iid);
    if (SUCCEEDED(hr)) hr = reg.createKey(cr, key + "\\TypeLib");
    if (SUCCEEDED(hr)) hr = reg.setString(cr, key, "", itf.name);
    if (SUCCEEDED(hr)) hr = reg.setString(cr, key + "\\TypeLib", "", libid);
    if (SUCCEEDED(hr)) hr = reg.setString(cr, key + "\\TypeLib", "Version", versionText(record));
  }
  return hr;
}

HRESULT unregisterTypeLib(Registry& reg, const TypeLibRecord& record) {
  const RegistryRoot cr = RegistryRoot::ClassesRoot;
  std::string libid = formatGuid(record.libid);
  std::string libKey = "TypeLib\\" + libid;
  HRESULT hr = S_OK;
  if (reg.keyExists(cr, libKey + "\\" + versionText(record)))
    hr = reg.deleteTree(cr, libKey + "\\" + versionText(record));
  // The libid key goes only once no other version of the library remains below it.
  if (SUCCEEDED(hr) && reg.keyExists(cr, libKey) && reg.subkeyNames(cr, libKey).empty())
    hr = reg.deleteTree(cr, libKey);
  for (const TypeLibInterface& itf : record.interfaces) {
    std::string key = "Interface\\" + formatGuid(*itf.iid);
    std::string owner;
    // An interface key is deleted only when its TypeLib default names this libid. A key owned by
    // another library stays, and a missing TypeLib key is simply skipped.
    if (SUCCEEDED(hr) && SUCCEEDED(reg.getString(cr, key + "\\TypeLib", "", owner)) &&
        owner == libid)
      hr = reg.deleteTree(cr, key);
  }
  return hr;
}

namespace {
HRESULT serverChange(std::string_view script, const TypeLibRecord& typeLib,
                     const std::string& modulePath, bool install) {
  // The lambda's result is passed back as the result of updateRegistry.
  return updateRegistry([&](Registry& reg) {
    std::string error;
    // MODULE is the only replacement given, so any other %NAME% in the script makes parsing fail.
    HRESULT hr = runRegistrationScript(reg, script, {{"MODULE", modulePath}}, install, error);
    // A parse failure is reported as SELFREG_E_CLASS and its error text is dropped. The type
    // library is not touched after any script failure.
    if (FAILED(hr)) return hr == E_INVALIDARG ? SELFREG_E_CLASS : hr;
    return install ? registerTypeLib(reg, typeLib, modulePath) : unregisterTypeLib(reg, typeLib);
  });
}
}  // namespace

HRESULT registerServer(std::string_view script, const TypeLibRecord& typeLib,
                       const std::string& modulePath) {
  return serverChange(script, typeLib, modulePath, true);
}

HRESULT unregisterServer(std::string_view script, const TypeLibRecord& typeLib,
                         const std::string& modulePath) {
  // %MODULE% still needs a value when unregistering, or parsing a script that uses it fails.
  return serverChange(script, typeLib, modulePath, false);
}

}  // namespace com
