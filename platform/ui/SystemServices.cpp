/*
 * Starts the desktop viewer as a child process and later collects it, reads directories and the
 * working directory, and finds help pages. openWithViewer spawns xdg-open with its standard
 * streams on /dev/null and records the child's pid and report in a process-wide list. reapViewers
 * must be polled to collect finished children; it turns a failed end into an error box only when
 * the report has a caption, and says whether any children remain. showHelpTopic maps a topic to a
 * page with helpTopicFile and then opens it through openWithViewer.
 */
#include "platform/ui/SystemServices.h"

#include <dirent.h>
#include <fcntl.h>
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
    // The stat follows symbolic links; when it fails the entry is still listed, as a
    // non-directory.
    if (::stat((path + "/" + name).c_str(), &st) == 0) dir = S_ISDIR(st.st_mode);
    out.push_back({name, dir});
  }
  closedir(d);
  return out;
}

std::string currentDirectory() {
  char buf[PATH_MAX];
  // Empty when getcwd fails, for example when the path does not fit in PATH_MAX bytes.
  return getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

bool setCurrentDirectory(const std::string& path) { return chdir(path.c_str()) == 0; }

namespace {

struct Viewer {
  pid_t pid;
  ViewerReport report;
};

std::vector<Viewer>& viewers() {
  static std::vector<Viewer> running;
  return running;
}

std::string endOf(int status) {
  if (WIFEXITED(status)) return "xdg-open ended with exit status " + std::to_string(WEXITSTATUS(status));
  return "xdg-open was ended by signal " + std::to_string(WTERMSIG(status));
}

bool failedEnd(int status) { return !WIFEXITED(status) || WEXITSTATUS(status) != 0; }

// xdg-open explains its failures at length on its terminal; ours stays quiet.
bool spawnQuietly(pid_t& pid, char** argv, std::string& why) {
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // The p variant searches PATH for argv[0]; the error comes back as the return value, not in
  // errno.
  const int failure = posix_spawnp(&pid, argv[0], &quiet, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (failure == 0) return true;
  why = std::string("xdg-open could not be started (") + std::strerror(failure) + ")";
  return false;
}

}  // namespace

bool openWithViewer(const std::string& path, std::string& why, const ViewerReport& report) {
  if (path.empty()) {
    why = "no file to open";
    return false;
  }
  // Copied because argv needs a mutable char pointer.
  std::string arg = path;
  char prog[] = "xdg-open";
  char* argv[] = {prog, arg.data(), nullptr};
  pid_t pid;
  if (!spawnQuietly(pid, argv, why)) return false;
  viewers().push_back({pid, report});
  return true;
}

std::vector<MessageBoxSpec> reapViewers(bool& running) {
  std::vector<MessageBoxSpec> boxes;
  std::erase_if(viewers(), [&](const Viewer& v) {
    int status = 0;
    // Zero means the child still runs and stays listed; -1 or a finished child drops the entry.
    const pid_t done = waitpid(v.pid, &status, WNOHANG);
    if (done == 0) return false;
    // For example, exit status 2 gives the text before + "xdg-open ended with exit status 2" +
    // after.
    if (done == v.pid && failedEnd(status) && !v.report.caption.empty()) boxes.push_back(v.report.box(endOf(status)));
    return true;
  });
  running = !viewers().empty();
  return boxes;
}

bool showHelpTopic(const std::string& helpFile, int context, std::string& why, const ViewerReport& report) {
  const std::string page = helpTopicFile(helpFile, context);
  if (page.empty()) {
    why = "no page for topic " + std::to_string(context) + " in " + helpFile;
    return false;
  }
  return openWithViewer(page, why, report);
}

std::string helpTopicFile(const std::string& helpFile, int context) {
  if (helpFile.empty()) return "";
  struct stat st;
  if (::stat(helpFile.c_str(), &st) != 0) return "";
  // A plain file is the page for every topic; for a folder, topic 12 gives <folder>/12.html, or
  // empty when that file is absent.
  if (!S_ISDIR(st.st_mode)) return helpFile;
  std::string page = helpFile + "/" + std::to_string(context) + ".html";
  return ::stat(page.c_str(), &st) == 0 ? page : "";
}

}  // namespace platform::ui::system
