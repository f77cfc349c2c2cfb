// Services: message boxes, file dialogs, help, the desktop viewer, time,
// chance and the file system as the window logic needs them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Types.h"

namespace platform::ui {

class Form;

enum class BoxIcon { None, Information, Question, Warning, Error };
enum class BoxButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
// Answers carry the original platform's button ids.
enum class BoxAnswer : int { Ok = 1, Cancel = 2, Retry = 4, Yes = 6, No = 7 };

struct MessageBoxSpec {
  std::string text{};
  std::string caption{};
  BoxIcon icon = BoxIcon::None;
  BoxButtons buttons = BoxButtons::Ok;
  int defaultButton = 1;  // 1 = first button, 2 = second, 3 = third
};

struct FileFilter {
  std::string label{};     // "Text Files (*.txt)"
  std::string patterns{};  // "*.txt" or "*.sti; *.ssti"
};

struct FileDialogSpec {
  std::string title{};  // empty: the system's "Open" / "Save As"
  std::vector<FileFilter> filters{};
  int filterIndex = 0;     // filter selected at first
  std::string defaultExt{};  // "txt": added to a name typed without extension
  std::string initialFile{};
  std::string initialDir{};
  bool overwritePrompt = false;   // save: ask before replacing a file
  bool mustExist = false;         // open: only existing files
  bool hideReadOnly = true;       // no read-only box
  bool noChangeDir = true;        // the process's current directory stays
};

struct DirEntry {
  std::string name{};  // without the directory
  bool isDirectory = false;
};

// A seedable source of random numbers (the same seed gives the same sequence
// on every platform).
class Random {
 public:
  explicit Random(uint32_t seed = 1) { this->seed(seed); }
  void seed(uint32_t s) { fState = s ? s : 0x9E3779B9u; }
  uint32_t next();                  // 32 random bits
  int range(int lo, int hi);        // lo..hi inclusive
 private:
  uint32_t fState = 1;
};

// What is said when a viewer that had started ends in failure: an error box
// captioned `caption` whose text is `before`, the reason, then `after`;
// nothing when the caption is empty. Data alone: the report comes from the
// event loop, maybe after the window (or the module) that asked has gone.
struct ViewerReport {
  std::string caption{};
  std::string before{};
  std::string after{};
  MessageBoxSpec box(const std::string& why) const {
    return {.text = before + why + after, .caption = caption, .icon = BoxIcon::Error};
  }
};

class Services {
 public:
  virtual ~Services() = default;

  // A modal message box over owner (nullptr: no owner); returns the button
  // pressed. Once it is answered, and once a file dialog is, the keyboard is
  // back where it was (BoxKeyboard.h).
  virtual BoxAnswer messageBox(const Form* owner, const MessageBoxSpec& decl) = 0;
  // The chosen path, nothing on Cancel.
  virtual std::optional<std::string> openFile(const Form* owner, const FileDialogSpec& decl) = 0;
  virtual std::optional<std::string> saveFile(const Form* owner, const FileDialogSpec& decl) = 0;
  // Shows the topic `context` of a help file (a file, or a folder of pages
  // named <context>.html); false with the reason in `why` when it cannot be shown.
  virtual bool showHelpTopic(const std::string& helpFile, int context, std::string& why,
                             const ViewerReport& report = {}) = 0;
  // Hands a file or folder to the desktop's viewer (xdg-open, started with an
  // argument vector, never through a shell). Does not wait. False with the
  // reason in `why` when it cannot start; a viewer that starts and then ends
  // in failure is reported later as `report` says.
  virtual bool openWithViewer(const std::string& path, std::string& why, const ViewerReport& report = {}) = 0;
  // Milliseconds of the window system's clock (the one form timers run on).
  virtual int64_t clockMs() = 0;
  virtual Random& random() = 0;
  // Entries of a directory in the order the file system gives them, without
  // "." and ".."; empty when it cannot be read.
  virtual std::vector<DirEntry> listDirectory(const std::string& path) = 0;
  virtual std::string currentDirectory() = 0;
  virtual bool setCurrentDirectory(const std::string& path) = 0;
};

}  // namespace platform::ui
