// The registrar: registers and unregisters what a component's registration
// script describes, and the record of its type library.
//
// Script subset (what the components' scripts use):
//   HKCR { Name = s 'text' { val Other = s 'text'  Sub = s '%MODULE%' } ... }
// - a root (HKCR, HKLM, HKCU or the long names) followed by a braced list of keys;
// - a key: an optional NoRemove or ForceRemove, its name (a word, or quoted with
//   '...'), an optional default value `= s 'text'`, an optional braced list of
//   subkeys and `val Name = s 'text'` named values;
// - texts are quoted with '...' ('' stands for one quote); %NAME% is replaced
//   from the replacement table (%MODULE% is the module path); %% is "%".
// Registering creates every key and sets its values (ForceRemove first deletes
// the key's whole tree). Unregistering deletes ForceRemove keys with their
// trees, deletes the script's named values and then each plain key that has no
// subkeys left, and leaves NoRemove keys (but walks into them).
#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>

#include "platform/com/Guid.h"
#include "platform/com/Registry.h"

namespace com {

using Replacements = std::map<std::string, std::string>;

// Registers (`install`) or unregisters a script on `registry`. A malformed
// script is E_INVALIDARG with the reason in `error`; a refused change is the
// registry's code (E_ACCESSDENIED). Nothing is saved here: run it inside
// updateRegistry so that a failure leaves the file unchanged.
HRESULT runRegistrationScript(Registry& registry, std::string_view script,
                              const Replacements& replacements, bool install, std::string& error);

struct TypeLibInterface {
  const char* name;
  const IID* iid;
};

// The type library record of a component: HKCR\TypeLib\{libid}\<major>.<minor>
// (default: the description; "0\win32": the module path; "FLAGS": "0";
// "HELPDIR": the module's folder) and, per interface, HKCR\Interface\{iid}
// (default: its name; "TypeLib": the libid with value "Version").
struct TypeLibRecord {
  GUID libid;
  int major;
  int minor;
  const char* description;
  std::span<const TypeLibInterface> interfaces;
};

HRESULT registerTypeLib(Registry& registry, const TypeLibRecord& record,
                        const std::string& modulePath);
// Removes the version key of the record (the libid key too once it is empty)
// and the interface keys that name this libid.
HRESULT unregisterTypeLib(Registry& registry, const TypeLibRecord& record);

// What DllRegisterServer and DllUnregisterServer of a component do for COM: the
// script (with %MODULE% = `modulePath`) and the type library, in one change of
// the registry file (all or nothing).
HRESULT registerServer(std::string_view script, const TypeLibRecord& typeLib,
                       const std::string& modulePath);
HRESULT unregisterServer(std::string_view script, const TypeLibRecord& typeLib,
                         const std::string& modulePath);

}  // namespace com
