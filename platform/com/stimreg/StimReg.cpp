/*
 * Implements the stimreg command. It parses the switches into Options, then either dumps part of
 * the registry file or loads a component module and runs its register or unregister entry point.
 * Every failure writes one "stimreg: " line to err and gives status 1, and only success gives 0.
 * The usage text is added only for argument errors.
 */
#include "platform/com/stimreg/StimReg.h"

#include <cstdio>

#include "platform/Path.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/InprocServer.h"
#include "platform/com/OleString.h"
#include "platform/com/Registry.h"

namespace {

constexpr const char* kUsage =
    "usage: stimreg [/u] [/s] MODULE     register (/u: unregister) a component module\n"
    "       stimreg --dump [KEY]        show the registry below KEY (HKCR\\CLSID, ...)\n";

struct Options {
  bool unregister = false;
  bool silent = false;
  bool dump = false;
  std::string target;  // the module, or the key to dump
};

bool isSwitch(const std::string& arg, const char* name) {
  // Accepts exactly two characters: / or - followed by the letter in either case. So /u, -U and /U
  // match, but /uu does not. name[0] - 'a' + 'A' turns the lowercase ASCII letter into its
  // uppercase form.
  return arg.size() == 2 && (arg[0] == '/' || arg[0] == '-') &&
         (arg[1] == name[0] || arg[1] == name[0] - 'a' + 'A');
}

bool parseArgs(const std::vector<std::string>& args, Options& o, std::string& error) {
  for (const std::string& arg : args) {
    if (arg == "--dump") {
      o.dump = true;
    } else if (isSwitch(arg, "u")) {
      o.unregister = true;
    } else if (isSwitch(arg, "s")) {
      o.silent = true;
    } else if (!arg.empty() && (arg[0] == '-' || (arg[0] == '/' && !platform::looksLikeAbsolutePath(arg)))) {
      error = "unknown option '" + arg + "'";
      return false;
    } else if (o.target.empty()) {
      o.target = arg;
    } else {
      error = "more than one module given";
      return false;
    }
  }
  // --dump may omit the target and then shows the whole registry. Registering or unregistering
  // needs a module.
  if (!o.dump && o.target.empty()) {
    error = "no module given";
    return false;
  }
  return true;
}

std::string describe(HRESULT hr) {
  struct Known {
    HRESULT code;
    const char* text;
  } static const kKnown[] = {
      {E_ACCESSDENIED, "access denied"},
      {E_OUTOFMEMORY, "out of memory"},
      {E_FAIL, "unspecified failure"},
      {E_UNEXPECTED, "unexpected failure"},
      {SELFREG_E_CLASS, "the classes could not be registered"},
      {SELFREG_E_TYPELIB, "the type library could not be registered"},
      {HRESULT_FROM_WIN32(ERROR_CANTWRITE), "the registry file cannot be written"},
      {HRESULT_FROM_WIN32(ERROR_INVALID_DATA), "the registry file is damaged"},
  };
  char code[16];
  // The hex code always comes first and known codes add their text, so E_ACCESSDENIED prints as
  // "0x80070005: access denied". The buffer holds the 10 characters plus the terminator.
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
  for (const Known& k : kKnown)
    if (k.code == hr) return std::string(code) + ": " + k.text;
  return code;
}

int dump(const Options& o, std::ostream& out, std::ostream& err) {
  com::RegistryRoot root = com::RegistryRoot::ClassesRoot;
  std::string sub;
  if (!o.target.empty()) {
    // The text before the first backslash names the root and the rest is the subkey. "HKCR\CLSID\"
    // gives HKCR and "CLSID" once trailing backslashes are dropped. With no backslash, substr(0,
    // npos) takes the whole target and the subkey is empty.
    size_t sep = o.target.find('\\');
    if (!com::parseRegistryRoot(o.target.substr(0, sep), root)) {
      err << "stimreg: '" << o.target << "' does not start with HKCR, HKLM or HKCU\n";
      return 1;
    }
    sub = sep == std::string::npos ? "" : o.target.substr(sep + 1);
    while (!sub.empty() && sub.back() == '\\') sub.pop_back();
  }
  com::Registry reg;
  // Both dump forms first read the registry file from its default path. A load failure reports
  // reg.error().
  if (FAILED(reg.load(com::Registry::defaultPath()))) {
    err << "stimreg: " << reg.error() << "\n";
    return 1;
  }
  platform::TextWriter text;
  // With no target every root is dumped. With a target, a missing key is an error.
  if (o.target.empty()) {
    reg.dumpAll(text);
  } else if (FAILED(reg.dump(root, sub, text))) {
    err << "stimreg: no key '" << o.target << "'\n";
    return 1;
  }
  out << text.text();
  return 0;
}

int registerModule(const Options& o, std::ostream& out, std::ostream& err) {
  const std::string& path = o.target;
  if (!platform::isRegularFile(path)) {
    err << "stimreg: " << path << ": no such file\n";
    return 1;
  }
  com::ComponentModule module;
  HRESULT hr = module.load(path);
  // A module without the registration entry points gets its own message. Any other load failure
  // shows module.error().
  if (hr == HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND)) {
    err << "stimreg: " << path << ": not a component module (no registration entry points)\n";
    return 1;
  }
  if (FAILED(hr)) {
    err << "stimreg: " << path << ": not a component module (" << module.error() << ")\n";
    return 1;
  }
  // Clears any earlier record, so the record taken below is not left over from earlier work.
  com::clearErrorInfo();
  hr = o.unregister ? module.unregisterServer() : module.registerServer();
  if (FAILED(hr)) {
    // The registry file's own failure says why in the error info.
    std::string why;
    com::ErrorRecord record;
    // The description is added only when a record exists, carries the same code as the failure and
    // is not empty. Otherwise describe(hr) stands alone.
    if (com::takeErrorInfo(record) && record.code == hr && !record.description.empty())
      why = ": " + com::toUtf8(record.description);
    err << "stimreg: " << (o.unregister ? "unregistering " : "registering ") << path
        << " failed (" << describe(hr) << why << ")\n";
    return 1;
  }
  // /s silences only this success line; failures still go to err.
  if (!o.silent) out << path << (o.unregister ? ": unregistered\n" : ": registered\n");
  return 0;
}

}  // namespace

int runStimReg(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Options o;
  std::string error;
  if (!parseArgs(args, o, error)) {
    err << "stimreg: " << error << "\n" << kUsage;
    return 1;
  }
  // With --dump, /u and /s are parsed but have no effect.
  return o.dump ? dump(o, out, err) : registerModule(o, out, err);
}
