// Drives Error from the command line so that tests see real output and exit status.
// Arguments: -q / -v switch modes; E:text, W:text, X:text report an error, a
// warning or an unknown type; a leading "!" makes the report fatal; T<n> terminates.
#include <cstdlib>
#include <string>

#include "objfile/UtError.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "-q") Error::quiet(true);
    else if (a == "-v") Error::verbose(true);
    else if (a[0] == 'T') Error::terminate(std::atoi(a.c_str() + 1));
    else {
      bool fatal = a[0] == '!';
      if (fatal) a.erase(0, 1);
      int type = a[0] == 'E' ? Error::ERROR : a[0] == 'W' ? Error::WARNING : 7;
      Error::report(type, "probe", a.substr(2), fatal);
    }
  }
  return 42;
}
