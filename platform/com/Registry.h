// The registry stand-in: a tree of keys under three roots, each key holding
// named values (the unnamed value "" is the key's default). Key and value names
// are compared ignoring letter case and keep the case they were created with.
//
// The tree lives in one text file: $KORVID_REGISTRY when set, else
// $XDG_CONFIG_HOME/korvid/registry, else ~/.config/korvid/registry. A change is
// made on a loaded copy and saved as a whole (temporary file and rename):
// `updateRegistry` saves only when every step succeeded, so a failed change
// leaves the file exactly as it was.
//
// Write access to a root can be denied (as for a user without rights on
// HKEY_LOCAL_MACHINE): every change below it then fails with E_ACCESSDENIED.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/TextWriter.h"
#include "platform/com/HResult.h"

namespace com {

enum class RegistryRoot { ClassesRoot, LocalMachine, CurrentUser };

// "HKEY_CLASSES_ROOT" or "HKCR" (and the other two), any letter case.
bool parseRegistryRoot(std::string_view text, RegistryRoot& root);
const char* registryRootName(RegistryRoot root);  // the long form

struct RegistryValue {
  enum class Type { String, Binary } type = Type::String;
  std::string text;            // String: UTF-8
  std::vector<uint8_t> bytes;  // Binary
};

// Denies (or allows again) changes below `root` in this process.
void setRegistryWriteDenied(RegistryRoot root, bool denied);
bool isRegistryWriteDenied(RegistryRoot root);

class Registry {
 public:
  Registry();
  ~Registry();
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  // Where the registry file lies (see above).
  static std::string defaultPath();

  // Reads the file; a missing file is an empty registry. A malformed file is
  // HRESULT_FROM_WIN32(ERROR_INVALID_DATA), with the line in error().
  HRESULT load(const std::string& path);
  // The same from the file's text (the path only names it in messages).
  HRESULT loadText(std::string_view text);
  // Writes the tree to the file it was loaded from, atomically; its folder is
  // created when missing. HRESULT_FROM_WIN32(ERROR_CANTWRITE) on failure.
  HRESULT save();
  // The file's text of the tree as it is now.
  std::string text() const;
  const std::string& error() const { return fError; }
  const std::string& path() const { return fPath; }

  // Key paths use "\" between names; "" is the root itself. A missing key is
  // HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND); a key name with a control
  // character is E_INVALIDARG.
  HRESULT createKey(RegistryRoot root, std::string_view key);  // with missing parents
  bool keyExists(RegistryRoot root, std::string_view key) const;
  HRESULT setString(RegistryRoot root, std::string_view key, std::string_view name,
                    std::string_view value);  // the key must exist
  HRESULT setBinary(RegistryRoot root, std::string_view key, std::string_view name,
                    const std::vector<uint8_t>& bytes);
  HRESULT getValue(RegistryRoot root, std::string_view key, std::string_view name,
                   RegistryValue& value) const;
  // A string value; a binary one gives HRESULT_FROM_WIN32(ERROR_INVALID_DATA).
  HRESULT getString(RegistryRoot root, std::string_view key, std::string_view name,
                    std::string& value) const;
  HRESULT deleteValue(RegistryRoot root, std::string_view key, std::string_view name);
  // Deletes a key without subkeys (E_ACCESSDENIED when it has some, as the original does).
  HRESULT deleteKey(RegistryRoot root, std::string_view key);
  // Deletes a key with everything below it.
  HRESULT deleteTree(RegistryRoot root, std::string_view key);

  std::vector<std::string> subkeyNames(RegistryRoot root, std::string_view key) const;
  std::vector<std::string> valueNames(RegistryRoot root, std::string_view key) const;

  // The key and everything below it in the file's text form ("[HKEY_...\key]"
  // lines, then `@="..."` and `"name"="..."` / `"name"=hex:..` value lines).
  HRESULT dump(RegistryRoot root, std::string_view key, platform::TextWriter& out) const;
  void dumpAll(platform::TextWriter& out) const;

  struct Key;

 private:
  Key* find(RegistryRoot root, std::string_view key) const;
  Key* makeKey(RegistryRoot root, std::string_view key);  // with missing parents; no access check
  HRESULT checkWrite(RegistryRoot root) const;

  std::unique_ptr<Key> fRoots[3];
  std::string fPath;
  std::string fError;
};

// Loads the registry file (`path`, else Registry::defaultPath()), runs `change`
// on it and saves it when `change` succeeded. The result is that of `change`,
// or of the load or save when those fail, with the registry's error() as the
// error info; a failure leaves the file unchanged.
HRESULT updateRegistry(const std::function<HRESULT(Registry&)>& change,
                       const std::string& path = "");

}  // namespace com
