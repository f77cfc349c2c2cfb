#include "TakeOver.h"

#include <cerrno>
#include <cstdint>
#include <string>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

#include "ByteOrder.h"

namespace platform {

namespace {

constexpr char kAccessAcl[] = "system.posix_acl_access";

// The names of the extended attributes of the file open as `fd`; none where
// its file system keeps none.
std::vector<std::string> attributeNames(int fd) {
  std::string list;
  for (;;) {
    ssize_t n = ::flistxattr(fd, nullptr, 0);
    if (n <= 0) return {};
    list.resize(size_t(n));
    n = ::flistxattr(fd, list.data(), list.size());
    if (n >= 0) {
      list.resize(size_t(n));
      break;
    }
    if (errno != ERANGE) return {};  // ERANGE: the list grew meanwhile
  }
  std::vector<std::string> names;
  for (size_t at = 0; at < list.size();) {
    const size_t end = list.find('\0', at);
    names.push_back(list.substr(at, end - at));
    at = end == std::string::npos ? list.size() : end + 1;
  }
  return names;
}

// The value of attribute `name` of the file open as `fd`; false when it cannot be read.
bool readAttribute(int fd, const std::string& name, std::string& value) {
  for (;;) {
    ssize_t n = ::fgetxattr(fd, name.c_str(), nullptr, 0);
    if (n < 0) return false;
    value.resize(size_t(n));
    n = ::fgetxattr(fd, name.c_str(), value.data(), value.size());
    if (n >= 0) {
      value.resize(size_t(n));
      return true;
    }
    if (errno != ERANGE) return false;
  }
}

// What the owning group's own entry of an ACL gives, within the ACL's mask; 0
// where it has none. The stored form is a version word, then entries of tag,
// permissions (16 bits each) and id (32 bits), little-endian.
mode_t groupEntryOf(const std::string& acl) {
  constexpr uint16_t kGroupObj = 0x04, kMask = 0x10;
  unsigned group = 0, mask = 7;
  const auto* bytes = reinterpret_cast<const uint8_t*>(acl.data());
  for (size_t at = 4; at + 8 <= acl.size(); at += 8) {
    const uint16_t tag = getLE16(bytes + at);
    if (tag == kGroupObj) group = getLE16(bytes + at + 2) & 7u;
    if (tag == kMask) mask = getLE16(bytes + at + 2) & 7u;
  }
  return mode_t(group & mask);
}

// Gives `made` the extended attributes of `old`, whose mode is `mode`. Where
// its ACL cannot be given, the mode's group bits, which stood for the ACL's
// mask, keep only what the group's own entry gave; an ACL the folder passed on
// to the new file is no part of the old one and goes.
void takeAttributes(int made, int old, mode_t mode) {
  bool hadAcl = false, aclGiven = false;
  std::string acl;
  for (const std::string& name : attributeNames(old)) {
    std::string value;
    const bool isAcl = name == kAccessAcl;
    hadAcl = hadAcl || isAcl;
    if (!readAttribute(old, name, value)) continue;
    if (isAcl) acl = value;
    // Others that cannot be given (a security label the writer may not set)
    // take no permission away from anyone, and are left out.
    const bool given = ::fsetxattr(made, name.c_str(), value.data(), value.size(), 0) == 0;
    if (isAcl) aclGiven = given;
  }
  if (aclGiven) return;
  ::fremovexattr(made, kAccessAcl);
  if (hadAcl) ::fchmod(made, (mode & ~mode_t(070)) | (groupEntryOf(acl) << 3));
}

}  // namespace

bool takeOver(int made, int old, const struct stat& st, const struct stat* madeStatus) {
  const bool owned = madeStatus && madeStatus->st_uid == st.st_uid && madeStatus->st_gid == st.st_gid;
  if (!owned && ::fchown(made, st.st_uid, st.st_gid) != 0) return false;
  // After the owner: a change of owner clears the set-user and set-group bits.
  if (!owned || (madeStatus->st_mode & 07777) != (st.st_mode & 07777)) ::fchmod(made, st.st_mode & 07777);
  // After the mode: a chmod after the ACL would rewrite its mask.
  takeAttributes(made, old, st.st_mode & 07777);
  return true;
}

}  // namespace platform
