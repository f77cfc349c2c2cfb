// What a replacement takes over from the file it replaces.
#pragma once

#include <sys/stat.h>

namespace platform {

// Gives the new file `made` what the person set on the file `old` (`st` its
// status; both open descriptors): its owner and group, its mode and its
// extended attributes, its ACL among them. Where the ACL cannot be given, the
// group keeps only what its own entry gave: the new file never lets anyone do
// more than the old one did. False, with nothing given, where the system lets
// the writer give it not both the owner and the group (only root gives a file
// away; others give a group of their own): such a file is no replacement.
// `madeStatus`, the new file's status where known, spares the calls that would
// give it what it has already.
bool takeOver(int made, int old, const struct stat& st, const struct stat* madeStatus);

}  // namespace platform
