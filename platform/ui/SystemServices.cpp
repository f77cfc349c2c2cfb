#include "platform/ui/SystemServices.h"

#include <dirent.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <vector>

extern char** environ;

namespace platform::ui::system {

std::vector<DirEntry> listDirectory(const std::string& path) {
  std::vector<DirEntry> out;
  DIR* d = opendir(path.empty() ? "." : path.c_str());
  if (!d) return out;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    bool dir = false;
    struct stat st;
    if (::stat((path + "/" + name).c_str(), &st) == 0) dir = S_ISDIR(st.st_mode);
    out.push_back({name, dir});
  }
  closedir(d);
  return out;
}

std::string currentDirectory() {
  char buf[PATH_MAX];
  return getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

bool setCurrentDirectory(const std::string& path) { return chdir(path.c_str()) == 0; }

bool openWithViewer(const std::string& path, std::string& why) {
  // Viewers started earlier and finished since are reaped here, so none lingers
  // as a zombie and we never wait for a running one.
  static std::vector<pid_t> started;
  std::erase_if(started, [](pid_t p) { return waitpid(p, nullptr, WNOHANG) != 0; });
  if (path.empty()) {
    why = "no file to open";
    return false;
  }
  std::string arg = path;
  char prog[] = "xdg-open";
  char* argv[] = {prog, arg.data(), nullptr};
  pid_t pid;
  if (int failure = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ); failure != 0) {
    why = std::string("xdg-open could not be started (") + std::strerror(failure) + ")";
    return false;
  }
  started.push_back(pid);
  return true;
}

bool showHelpTopic(const std::string& helpFile, int context, std::string& why) {
  const std::string page = helpTopicFile(helpFile, context);
  if (page.empty()) {
    why = "no page for topic " + std::to_string(context) + " in " + helpFile;
    return false;
  }
  return openWithViewer(page, why);
}

std::string helpTopicFile(const std::string& helpFile, int context) {
  if (helpFile.empty()) return "";
  struct stat st;
  if (::stat(helpFile.c_str(), &st) != 0) return "";
  if (!S_ISDIR(st.st_mode)) return helpFile;
  std::string page = helpFile + "/" + std::to_string(context) + ".html";
  return ::stat(page.c_str(), &st) == 0 ? page : "";
}

}  // namespace platform::ui::system
